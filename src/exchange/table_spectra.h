#pragma once
// The spectra a record table holds, for the spectral files of the list of formats: each row's
// record (its number and name, and the meter where the table's rows are a set's records) and the
// table's point columns (their wavelengths, their unit and the numbers as the table holds them).
#include "exchange/exported_spectrum.h"
#include "export/write_progress.h"
#include "records/record_table.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vx::exchange {

// The table's columns of the meter's grid, 400 to 700 nm in order, and their unit.
struct PointColumns {
    std::vector<std::size_t> columns;
    std::optional<std::string> unit; // nothing when the unit is unknown
};

// Throws std::invalid_argument for a table without the 31 points of the meter's grid (the
// records table rather than the spectral one).
PointColumns point_columns(const records::RecordTable& table);

// A row's points; a point that holds no finite number (a sentinel, not-a-number) reads `missing`.
std::vector<double> row_points(const records::RecordTable& table, const PointColumns& points, std::size_t row,
                               double missing);
inline constexpr double NOT_MEASURED = std::numeric_limits<double>::quiet_NaN();

// A row's record: from the set behind the table where there is one, otherwise from the table's
// number and name columns (the meter then unknown: family and serial number 0).
struct RowRecord {
    int family = 0;
    std::uint32_t serial_number = 0;
    std::uint32_t number = 0;
    std::string name;
};
RowRecord row_record(const records::RecordTable& table, std::size_t row);

// Every row's spectrum, a point without a measured value as 0 (as the spectral table shows it).
// Throws as point_columns does.
std::vector<ExportedSpectrum> spectra_of(const records::RecordTable& table, const exports::WriteProgress& progress = {});

// The list of formats' writers: one TM-27 document (.spdx) for one row, a .zip of them for
// several, written to spdx_target(file, rows); one CGATS table. Throw exports::ExportError.
void write_spdx_table(const records::RecordTable& table, const std::filesystem::path& file,
                      const exports::WriteProgress& progress);
void write_cgats_table(const records::RecordTable& table, const std::filesystem::path& file,
                       const exports::WriteProgress& progress);

} // namespace vx::exchange
