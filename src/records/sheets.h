#pragma once
// Record sets as sheets, cell for cell as the window's tables show them and its .xls export
// writes them: the records table (the name column, then the layout's columns) and the spectral
// table (number, name, 31 wavelengths).
#include "config/tables.h"
#include "records/language.h"
#include "records/record_set.h"
#include "records/sheet.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vx::records {

// Columns of the records table before its operation column.
int record_columns(const RecordSet& set);
// One cell of the records table: column 0 is the name for a family that keeps names; a probe
// slot shows the probe's name; a measured number carries its number and decimals.
SheetCell record_cell(const RecordSet& set, const Record& record, int column, const config::UnitCatalogue& units,
                      Language language);

// The records table: header lines flattened, one row per record.
Sheet records_sheet(const RecordSet& set, const config::UnitCatalogue& units, Language language);

// A spectral column whose unit the catalogue does not know: its decimals cannot be found.
class SpectrumUnitError : public std::runtime_error {
public:
    explicit SpectrumUnitError(int unit_index);
};

// The 31 spectral values of a record, from the mode's first spectral slot; a sentinel counts as 0.
// Throws UnsupportedLayout when the family has no spectrum in the set's mode.
std::vector<double> spectrum_values(const RecordSet& set, const Record& record);
// The decimals of the 31 spectral values: those of the units at positions 15-45, the same for
// every record of a set; throws SpectrumUnitError.
std::vector<int> spectrum_decimals(const protocol::UnitNumbers& unit_numbers, const config::UnitCatalogue& units);
// The cells of 31 spectral values with those decimals.
std::vector<SheetCell> spectrum_cells(const std::vector<double>& values, const std::vector<int>& decimals);
// The same, finding the decimals first; throws SpectrumUnitError.
std::vector<SheetCell> spectrum_cells(const std::vector<double>& values, const protocol::UnitNumbers& unit_numbers,
                                      const config::UnitCatalogue& units);
// The spectral table's titles: "序号"/"NO", the name column for a family that keeps names, and
// "400nm" ... "700nm".
std::vector<std::string> spectrum_header(const FamilyProfile& family, Language language);

// The spectral table: its title row, then per record its number, name and 31 values.
Sheet spectrum_sheet(const RecordSet& set, const config::UnitCatalogue& units, Language language);

} // namespace vx::records
