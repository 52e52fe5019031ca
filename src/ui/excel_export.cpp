#include "ui/excel_export.h"

#include "ui/dialogs.h"
#include "ui/progress_pace.h"

#include <QFile>
#include <QProgressDialog>

#include <filesystem>
#include <memory>

namespace vx::ui {
namespace {
std::filesystem::path to_path(const QString& file_name)
{
#ifdef _WIN32
    return std::filesystem::path(file_name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(file_name).toStdString());
#endif
}

// The export's progress dialog. Its cancel button only hides it: the export goes on.
std::unique_ptr<QProgressDialog> export_progress(QWidget* parent, Language language, int maximum)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setLabelText(qtext(&Texts::export_progress, language));
    dialog->setCancelButtonText(qtext(&Texts::cancel, language));
    dialog->setRange(0, maximum);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    // The dialog's own cancel() also resets it, and the next row's value would show it again.
    // Qt makes that connection by name, so only a disconnect by name undoes it.
    QObject::disconnect(dialog.get(), SIGNAL(canceled()), dialog.get(), SLOT(cancel()));
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), &QWidget::hide);
    dialog->show();
    return dialog;
}
} // namespace

ExcelExport::ExcelExport(QWidget* parent, Language language, std::function<QDateTime()> now, ExportSource source)
    : _parent(parent), _language(language), _now(std::move(now)), _source(std::move(source))
{
}

bool ExcelExport::run()
{
    for (;;) {
        switch (attempt()) {
        case Attempt::Nothing:
            return false;
        case Attempt::Saved:
            return true;
        case Attempt::Failed:
            if (!retry_wanted()) {
                _source.clear();
                return false;
            }
        }
    }
}

bool ExcelExport::failed()
{
    if (retry_wanted())
        return run();
    _source.clear();
    return false;
}

bool ExcelExport::retry_wanted() const
{
    return dialogs().question(_parent, qtext(&Texts::tip_title, _language),
                              qtext(&Texts::export_failed_question, _language));
}

ExcelExport::Attempt ExcelExport::attempt()
{
    if (!_source.has_rows())
        return Attempt::Nothing;
    QString chosen_filter;
    const QString chosen = dialogs().save_file(
        _parent, qtext(&Texts::export_caption, _language),
        proposed_file_name(_now()), qstring(exports::dialog_filters()), &chosen_filter);
    if (chosen.isEmpty())
        return Attempt::Failed;
    const exports::ExportFormat& format = exports::format_by_filter(chosen_filter.toStdString());
    if (!write_workbook(with_suffix(chosen, format), format))
        return Attempt::Failed;
    _source.clear();
    msg(_parent, _language, &Texts::export_success);
    return Attempt::Saved;
}

bool ExcelExport::write_workbook(const QString& file_name, const exports::ExportFormat& format)
{
    // Taken in one piece before the progress dialog lets events through, so the file holds the
    // table as it was when the user chose the name.
    TableSnapshot table;
    try {
        const bool spectral = !format.writes(exports::Tables::records) && _source.spectral_table;
        table = spectral ? _source.spectral_table() : _source.table();
    } catch (...) {
        return false;
    }
    auto progress = export_progress(_parent, _language, _source.progress_maximum());
    // Each value change runs the event loop, which lets the window repaint; a few per second
    // are enough, and the last row's value always shows.
    ProgressPace pace;
    const auto shown = [&](std::size_t rows_written, std::size_t rows_total) {
        if (rows_written > 0 && pace.due(rows_written == rows_total))
            set_progress_value(*progress, static_cast<int>(rows_written) - 1 + _source.progress_offset);
    };
    try {
        format.save(*table.table, to_path(file_name), shown);
    } catch (...) { // any failure of the writer or the file: the table stays as it is
        progress->close();
        return false;
    }
    progress->close();
    return true;
}

QString with_suffix(const QString& name, const exports::ExportFormat& format)
{
    for (const std::string_view suffix : format.suffixes)
        if (!suffix.empty() && name.endsWith(qstring(suffix), Qt::CaseInsensitive))
            return name;
    return name + qstring(format.suffixes[0]);
}

QString proposed_file_name(const QDateTime& now)
{
    return QStringLiteral("Data") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace vx::ui
