#include "ui/excel_export.h"

#include "ui/dialogs.h"
#include "xls/workbook.h"

#include <QFile>
#include <QProgressDialog>
#include <QTableWidget>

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
std::unique_ptr<QProgressDialog> export_progress(QWidget* parent, bool chinese, int maximum)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setLabelText(chinese ? QStringLiteral("正在导出数据，请等待……") : QStringLiteral("Exporting data, please wait..."));
    dialog->setCancelButtonText(chinese ? QStringLiteral("取消") : QStringLiteral("Cancel"));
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

ExcelExport::ExcelExport(QWidget* parent, bool chinese, std::function<QDateTime()> now, ExportSource source)
    : _parent(parent), _chinese(chinese), _now(std::move(now)), _source(std::move(source))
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
    return dialogs().question(_parent, _chinese ? QStringLiteral("提示") : QStringLiteral("Tip"),
                              _chinese ? QStringLiteral("导出数据失败，是否重新保存数据？")
                                       : QStringLiteral("Exporting data failed, do you want to save the data again?"));
}

ExcelExport::Attempt ExcelExport::attempt()
{
    if (!_source.has_rows())
        return Attempt::Nothing;
    const QString chosen = dialogs().save_file(
        _parent, _chinese ? QStringLiteral("保存数据到Excel") : QStringLiteral("Save Data to Excel"),
        proposed_file_name(_now()), QStringLiteral("Excel(*.xls)"));
    if (chosen.isEmpty())
        return Attempt::Failed;
    if (!write_workbook(with_xls_suffix(chosen)))
        return Attempt::Failed;
    _source.clear();
    msg(_parent, _chinese, QStringLiteral("导出数据成功！"), QStringLiteral("Exporting data success!"));
    return Attempt::Saved;
}

bool ExcelExport::write_workbook(const QString& file_name)
{
    // Taken in one piece before the progress dialog lets events through, so the file holds the
    // table as it was when the user chose the name.
    const QStringList header = _source.header();
    const std::vector<QStringList> rows = _source.rows();
    auto progress = export_progress(_parent, _chinese, _source.progress_maximum());
    try {
        xls::Workbook workbook;
        xls::Sheet& sheet = workbook.add_sheet("Sheet1");
        for (int column = 0; column < header.size(); ++column)
            sheet.write(0, static_cast<std::uint32_t>(column), header[column].toStdString());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QStringList& cells = rows[r];
            for (int column = 0; column < cells.size(); ++column)
                sheet.write(static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(column),
                            cells[column].toStdString());
            progress->setValue(static_cast<int>(r) + _source.progress_offset);
        }
        workbook.save(to_path(file_name));
    } catch (...) { // any failure of the writer or the file: the table stays as it is
        progress->close();
        return false;
    }
    progress->close();
    return true;
}

QString proposed_file_name(const QDateTime& now)
{
    return QStringLiteral("Data") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString with_xls_suffix(const QString& name)
{
    return name.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".xls");
}

QString flattened_header(const QString& header)
{
    QString text = header;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QStringLiteral("cm²"), QStringLiteral("c㎡"));
    text.replace(QStringLiteral("m²"), QStringLiteral("㎡"));
    return text;
}

QStringList table_row_texts(const QTableWidget& table, int row, int columns)
{
    QStringList texts;
    texts.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        const QTableWidgetItem* item = table.item(row, column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

} // namespace vx::ui
