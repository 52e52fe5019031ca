#pragma once
// The report's pages from a record table, for the list of formats: the spectra from its point
// columns, the meter's readings from its measurement columns (a records table joined with the
// spectral one gives both), the figures worked out from each spectrum.
#include "export/write_progress.h"
#include "records/record_table.h"
#include "report/report_record.h"

#include <QDateTime>

#include <filesystem>
#include <vector>

namespace vx::report {

// Throws std::invalid_argument as exchange::point_columns does.
std::vector<ReportRecord> report_records(const records::RecordTable& table, const QDateTime& downloaded);

// The list of formats' writer: the report in the table's language, its download time the time
// of writing (the command line writes right after the read). Throws exports::ExportError.
void write_pdf_table(const records::RecordTable& table, const std::filesystem::path& file,
                     const exports::WriteProgress& progress);

} // namespace vx::report
