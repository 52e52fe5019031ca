#pragma once
// The record set's two tables: the records table (the name column for a family that keeps
// names, then its layout's columns) and the spectral table (number, name, one column per point
// of the spectrum). Both are views: the set and the unit catalogue must outlive them.
#include "config/tables.h"
#include "records/record_set.h"
#include "records/record_table.h"
#include "records/spectrum.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace vx::records {

// The records table as the window shows it, without its operation column. Throws
// UnsupportedLayout when the family has no layout for the set's mode.
class RecordsTable final : public RecordTable {
public:
    RecordsTable(const RecordSet& set, const config::UnitCatalogue& units, Language language);
    std::size_t rows() const override { return _set.records.size(); }
    Cell cell(std::size_t row, std::size_t column) const override;
    const RecordSet* record_set() const override { return &_set; }

private:
    const RecordSet& _set;
    std::vector<int> _slots; // per column, the value slot; -1 for the name column
};

// A spectral column whose unit the catalogue does not know: its decimals cannot be found.
class SpectrumUnitError : public std::runtime_error {
public:
    explicit SpectrumUnitError(int unit_index);
};

// The decimals of the spectrum's points, the same for every record of a set; throws
// SpectrumUnitError when a point's unit is unknown.
std::vector<int> spectrum_decimals(const protocol::UnitNumbers& unit_numbers, const config::UnitCatalogue& units,
                                   const SpectralGrid& grid = METER_GRID);

// The record's spectrum, nothing when the set's mode has none.
std::optional<Spectrum> spectrum_of(const RecordSet& set, const Record& record);

// The spectral table's columns for a family: "序号"/"NO", the name column for a family that
// keeps names, and one per point of the grid.
std::vector<TableColumn> spectrum_table_columns(const FamilyProfile& family, const protocol::UnitNumbers& unit_numbers,
                                                const config::UnitCatalogue& units, Language language,
                                                const SpectralGrid& grid = METER_GRID);

// The spectral table: "序号"/"NO", the name column for a family that keeps names, and
// "400nm" ... "700nm". A point whose unit is unknown reads in its shortest exact form (writers
// that need the decimals check spectrum_decimals first). Throws UnsupportedLayout when the
// set's mode has no spectrum.
class SpectrumTable final : public RecordTable {
public:
    SpectrumTable(const RecordSet& set, const config::UnitCatalogue& units, Language language);
    std::size_t rows() const override { return _set.records.size(); }
    Cell cell(std::size_t row, std::size_t column) const override;
    const RecordSet* record_set() const override { return &_set; }

    int first_point_column() const { return _first_point; }
    const SpectralGrid& grid() const { return _grid; }

private:
    const RecordSet& _set;
    SpectralGrid _grid;
    int _first_slot;
    int _first_point;
};

} // namespace vx::records
