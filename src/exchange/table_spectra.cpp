#include "exchange/table_spectra.h"

#include "export/export_error.h"
#include "exchange/spectrum_files.h"
#include "records/record_set.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace vx::exchange {
namespace {

// The spectra of a table, as a writer's failure that names the file.
std::vector<ExportedSpectrum> spectra_for(const records::RecordTable& table, const std::filesystem::path& file,
                                          const exports::WriteProgress& progress)
{
    try {
        return spectra_of(table, progress);
    } catch (...) {
        exports::rethrow_as_export_error(file.string());
    }
}

} // namespace

PointColumns point_columns(const records::RecordTable& table)
{
    PointColumns points;
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const records::TableColumn& column = table.columns()[c];
        if (column.content == records::ColumnContent::point && column.wavelength_nm &&
            *column.wavelength_nm == FIRST_NM + STEP_NM * static_cast<int>(points.columns.size())) {
            if (points.columns.empty())
                points.unit = column.unit;
            points.columns.push_back(c);
        }
    }
    if (points.columns.size() != POINTS)
        throw std::invalid_argument("a spectral file is written from the spectral table (400-700 nm)");
    return points;
}

std::vector<double> row_points(const records::RecordTable& table, const PointColumns& points, std::size_t row,
                               double missing)
{
    std::vector<double> values;
    values.reserve(points.columns.size());
    for (const std::size_t c : points.columns) {
        const records::Cell cell = table.cell(row, c);
        const bool number = cell.kind == records::CellKind::number && std::isfinite(cell.number);
        values.push_back(number ? cell.number : missing);
    }
    return values;
}

RowRecord row_record(const records::RecordTable& table, std::size_t row)
{
    RowRecord out;
    if (const records::RecordSet* set = table.record_set()) {
        const records::Record& record = set->records.at(row);
        out.family = set->family ? set->family->ui_index : 0;
        out.serial_number = set->identity.serial_number;
        out.number = record.number;
        out.name = record.name;
        return out;
    }
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const records::Cell cell = table.cell(row, c);
        switch (table.columns()[c].content) {
        case records::ColumnContent::ordinal:
            if (cell.kind == records::CellKind::number && cell.number >= 0 && cell.number <= UINT32_MAX)
                out.number = static_cast<std::uint32_t>(cell.number);
            break;
        case records::ColumnContent::name:
            out.name = std::string(cell.text);
            break;
        default:
            break;
        }
    }
    return out;
}

std::vector<ExportedSpectrum> spectra_of(const records::RecordTable& table, const exports::WriteProgress& progress)
{
    const PointColumns points = point_columns(table);
    const std::string unit = points.unit.value_or(std::string());
    std::vector<ExportedSpectrum> out;
    out.reserve(table.rows());
    for (std::size_t row = 0; row < table.rows(); ++row) {
        RowRecord record = row_record(table, row);
        ExportedSpectrum spectrum;
        spectrum.family = record.family;
        spectrum.serial_number = record.serial_number;
        spectrum.record_number = record.number;
        spectrum.name = std::move(record.name);
        spectrum.unit = unit;
        spectrum.quantity = unit == "mW/m²/nm" ? SpectralQuantity::irradiance : SpectralQuantity::relative;
        spectrum.values = row_points(table, points, row, 0.0);
        out.push_back(std::move(spectrum));
        if (progress)
            progress(row + 1, table.rows());
    }
    return out;
}

void write_spdx_table(const records::RecordTable& table, const std::filesystem::path& file,
                      const exports::WriteProgress& progress)
{
    write_spectra(spectra_for(table, file, progress), file, SpectrumFormat::spdx, QDateTime::currentDateTime());
}

void write_cgats_table(const records::RecordTable& table, const std::filesystem::path& file,
                       const exports::WriteProgress& progress)
{
    write_spectra(spectra_for(table, file, progress), file, SpectrumFormat::cgats, QDateTime::currentDateTime());
}

} // namespace vx::exchange
