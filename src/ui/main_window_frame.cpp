// The main window's frame round the page: the status line, the buttons that can act, the names
// screen readers use, and the window's remembered place.
#include "ui/main_window.h"

#include "ui/records_model.h"
#include "ui/records_page.h"
#include "ui/remembered_choices.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>

namespace vx::ui {
namespace {

QString pick(Language language, const char* en, const char* zh)
{
    return QString::fromUtf8(language == Language::Chinese ? zh : en);
}

void describe(QWidget* widget, const QString& name, const QString& description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

void set_enabled(QWidget* widget, bool enabled)
{
    if (widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}

} // namespace

void MainWindow::_set_connection(ConnectionStatus status)
{
    _connection = std::move(status);
    const QString text = status_text(_connection, _page->language());
    _status_text->setText(text);
    describe(_status_text, text, pick(_page->language(), "Meter status", "仪表状态"));
    // Identification runs without returning to the event loop: show the words now.
    if (_connection.state == Connection::identifying && _status_text->isVisible())
        _status_text->repaint();
    _refresh_status();
}

void MainWindow::_refresh_status()
{
    const bool reading = _page->reading();
    if (reading) {
        if (const QProgressDialog* progress = _page->read_progress(); progress && progress->maximum() > 0) {
            ConnectionStatus now = _connection;
            now.state = Connection::reading;
            now.done = progress->value() < 0 ? 0 : progress->value();
            now.total = progress->maximum();
            const QString text = status_text(now, _page->language());
            if (_status_text->text() != text)
                _status_text->setText(text);
        }
    } else if (_connection.state != Connection::reading) {
        const QString text = status_text(_connection, _page->language());
        if (_status_text->text() != text)
            _status_text->setText(text);
    }
    // A button that could only do nothing is greyed out instead of staying silent.
    const bool rows = _page->model()->rowCount() > 0;
    const bool meter = _meter.ready() && _page->family() != nullptr;
    set_enabled(_page->read_button(), meter && !reading);
    set_enabled(_page->spectral_button(), meter && !reading);
    set_enabled(_page->clear_button(), rows && !reading);
    set_enabled(_page->export_button(), rows && !reading);
}

void MainWindow::_retext()
{
    const Language l = _page->language();
    _about->setText(pick(l, "About", "关于"));
    describe(_about, _about->text(), pick(l, "Version, licence and configuration folder", "版本、许可证和配置位置"));
    describe(_en, QStringLiteral("English"), pick(l, "Show the program in English (Ctrl+1)", "以英文显示 (Ctrl+1)"));
    describe(_zh, QStringLiteral("中文"), pick(l, "Show the program in Chinese (Ctrl+2)", "以中文显示 (Ctrl+2)"));
    describe(_page->read_button(), _page->read_button()->text(),
             pick(l, "Read the records stored in the meter (Ctrl+R)", "读取仪表中保存的记录 (Ctrl+R)"));
    describe(_page->clear_button(), _page->clear_button()->text(),
             pick(l, "Remove every row of the table (Ctrl+L)", "清除表格中的所有行 (Ctrl+L)"));
    describe(_page->export_button(), _page->export_button()->text(),
             pick(l, "Save the table as an Excel file (Ctrl+E)", "将表格保存为 Excel 文件 (Ctrl+E)"));
    describe(_page->spectral_button(), _page->spectral_button()->text(),
             pick(l, "Open the spectral data of the meter (Ctrl+P)", "打开仪表的光谱数据 (Ctrl+P)"));
    for (QPushButton* button : {_page->read_button(), _page->clear_button(), _page->export_button(),
                                _page->spectral_button(), _en, _zh, _about})
        button->setToolTip(button->accessibleDescription());
    // The two read-only fields are named by their own labels, not by the box round them.
    describe(_page->sn_field(), _page->sn_label()->text(), pick(l, "Serial number of the meter", "仪表的序列号"));
    describe(_page->version_field(), _page->ver_label()->text(),
             pick(l, "Firmware version of the meter", "仪表的固件版本"));
    describe(_page->table(), pick(l, "Records", "记录"),
             pick(l, "Records read from the meter; Delete removes the selected row", "从仪表读取的记录；Delete 键删除选中的行"));
    describe(_status, led_text(_meter.ready(), l), pick(l, "Connection state of the meter", "仪表的连接状态"));
    _set_connection(_connection);
}

bool MainWindow::_access_denied()
{
    try {
        return node_access_denied(_meter.backend().enumerate(comm::LinkerUSB::VID, comm::LinkerUSB::PID));
    } catch (...) {
        return false; // an enumeration that fails tells nothing about permissions
    }
}

void MainWindow::show_as_remembered()
{
    const QByteArray geometry = remembered_window_geometry();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        showMaximized();
        return;
    }
    show();
}

void MainWindow::bring_to_front()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace vx::ui
