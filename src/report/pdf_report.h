#pragma once
// Writes the report as a PDF file: one A4 page per record.
#include "records/language.h"
#include "report/report_record.h"

#include <QByteArray>

#include <filesystem>
#include <vector>

namespace vx::report {

// Starts an offscreen QGuiApplication where the process has no application object yet (the
// command line does so before its library makes a plainer one); throws where another kind runs.
void ensure_gui();

// The PDF document's bytes. Needs a QGuiApplication for its fonts (see ensure_gui).
QByteArray pdf_document(const std::vector<ReportRecord>& records, records::Language language);

// Writes the document to `file`, replacing it only once complete; throws exports::ExportError
// and leaves the file as it was on any failure. Starts an offscreen QGuiApplication where the
// process has no application object (the command line).
void write_pdf_report(const std::vector<ReportRecord>& records, const std::filesystem::path& file,
                      records::Language language);

} // namespace vx::report
