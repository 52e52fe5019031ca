/*
 * Turns a record table into report pages, one for each row, and writes them as a PDF.
 * write_pdf_table has report_records build all the pages first and then passes them to
 * write_pdf_report. Each page starts from report_record, after which its figures are replaced by
 * ones that respect missing points.
 */
#include "report/table_report.h"

#include "colour/spectral_unit.h"
#include "exchange/table_spectra.h"
#include "export/export_error.h"
#include "records/identification.h"
#include "records/record_set.h"
#include "report/pdf_report.h"

namespace vx::report {
namespace {

// The meter's own readings from the table's measurement columns, as colour::record_readings
// takes them from a record: illuminance in lx or fc, the colour temperature in K, Ra.
colour::RecordReadings readings_of(const records::RecordTable& table, std::size_t row)
{
    colour::RecordReadings readings;
    // Columns are recognised by the identity of their title text, not by the words shown, so the
    // table's language makes no difference. A reading stays empty when no column matches or the
    // cell holds no number.
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const records::TableColumn& column = table.columns()[c];
        if (column.content != records::ColumnContent::measure)
            continue;
        const records::Cell cell = table.cell(row, c);
        if (cell.kind != records::CellKind::number)
            continue;
        const std::string unit = column.unit.value_or(std::string());
        if (column.title_id == &records::Texts::illuminance && unit == "lx")
            readings.illuminance_lx = cell.number;
        else if (column.title_id == &records::Texts::illuminance && unit == "fc")
            readings.illuminance_lx = cell.number * colour::LUX_PER_FOOT_CANDLE;
        else if (column.title_id == &records::Texts::cct && unit == "K")
            readings.cct_k = cell.number;
        else if (column.title_id == &records::Texts::ra)
            readings.ra = cell.number;
    }
    return readings;
}

} // namespace

std::vector<ReportRecord> report_records(const records::RecordTable& table, const QDateTime& downloaded)
{
    const exchange::PointColumns points = exchange::point_columns(table);
    // A table may have no record set behind it; the firmware text is then empty.
    const records::RecordSet* set = table.record_set();
    const std::string firmware = set ? records::firmware_text(set->identity.firmware) : std::string();
    std::vector<ReportRecord> out;
    out.reserve(table.rows());
    for (std::size_t row = 0; row < table.rows(); ++row) {
        exchange::RowRecord record = exchange::row_record(table, row);
        colour::RecordReadings readings = readings_of(table, row);
        // The unit must be in the readings before report_record and spectrum_context use them, as
        // the figures depend on it.
        if (points.unit)
            readings.spectrum_unit = colour::spectral_unit_named(*points.unit);
        ReportRecord page = report_record({record.family, record.serial_number, firmware}, record.number,
                                          std::move(record.name), downloaded,
                                          exchange::row_points(table, points, row, 0.0),
                                          points.unit.value_or(std::string()), readings);
        // A spectrum missing a point has no figures, rather than figures of a made-up zero.
        page.metrics = colour::spectrum_metrics(exchange::row_points(table, points, row, exchange::NOT_MEASURED),
                                                colour::spectrum_context(readings));
        // The rendering was worked out from the spectrum with zeros filled in, so it has to go
        // when the stricter figures have no Ra.
        if (!page.metrics.ra)
            page.rendering.reset();
        out.push_back(std::move(page));
    }
    return out;
}

void write_pdf_table(const records::RecordTable& table, const std::filesystem::path& file,
                     const exports::WriteProgress& progress)
{
    // Declared outside the try block because the pages are needed after it.
    std::vector<ReportRecord> pages;
    try {
        pages = report_records(table, QDateTime::currentDateTime());
    } catch (...) {
        exports::rethrow_as_export_error(file.string());
    }
    write_pdf_report(pages, file, table.language());
    // Reported once, after the file is written, with all pages done; a failed write throws before
    // this.
    if (progress)
        progress(pages.size(), pages.size());
}

} // namespace vx::report
