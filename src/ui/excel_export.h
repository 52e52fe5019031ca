#pragma once
// Saving a table to a file, the way both the records page and the spectrum dialog do it: proposed
// name, save-file dialog, the chosen kind's suffix, progress dialog, the file (an Excel 97-2003
// workbook with one sheet "Sheet1" of text cells unless the user chose .xlsx or CSV), the success
// message, and the question to try again after a failure.
// Every path through a table with rows ends with the rows handed to the file or dropped.
#include "export/formats.h"
#include "records/record_table.h"
#include "ui/ui_texts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vx::ui {

// A table with the data it views: a file is written from it while the window goes on.
struct TableSnapshot {
    std::shared_ptr<const void> data;
    std::unique_ptr<records::RecordTable> table;
};

// What an export writes, and what emptying the table means for its owner. Read afresh at every
// attempt, since the owner's rows may change while a dialog is open.
struct ExportSource {
    std::function<bool()> has_rows;                  // false: nothing to export
    std::function<TableSnapshot()> table;            // header in sheet row 0, rows from row 1
    // For files of spectra (TM-27, CGATS, the report): the records table joined with the
    // spectral one; empty where `table` is the spectral table already.
    std::function<TableSnapshot()> spectral_table;
    std::function<int()> progress_maximum;
    int progress_offset = 0;                         // progress value after data row i is i + offset
    std::function<void()> clear;                     // empties the table
};

class ExcelExport {
public:
    ExcelExport(QWidget* parent, Language language, std::function<QDateTime()> now, ExportSource source);

    // The export: true when a workbook was written and the table emptied; false when there was
    // nothing to export or the user gave the export up (the table is then empty too).
    bool run();
    // The question after a failed or abandoned export: No empties the table and answers false,
    // Yes runs the export again.
    bool failed();

private:
    enum class Attempt { Nothing, Saved, Failed };
    Attempt attempt();
    bool retry_wanted() const;
    bool write_workbook(const QString& file_name, const exports::ExportFormat& format);

    QWidget* _parent;
    Language _language;
    std::function<QDateTime()> _now;
    ExportSource _source;
};

// `name` with the kind's first suffix appended unless it already ends in one of its suffixes, in
// any letter case.
QString with_suffix(const QString& name, const exports::ExportFormat& format);

// "Data" and the local date and time as 14 digits, year first: Data20240131235959.
QString proposed_file_name(const QDateTime& now);

} // namespace vx::ui
