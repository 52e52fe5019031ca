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
    describe(_status_text, text, qtext(&Texts::status_description, _page->language()));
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
    _about->setText(qtext(&Texts::about_button, l));
    describe(_about, _about->text(), qtext(&Texts::about_description, l));
    for (std::size_t i = 0; i < _language_buttons.size(); ++i) {
        const Language target = records::languages()[i].language;
        describe(_language_buttons[i], qtext(&Texts::language_name, target),
                 qtext(&Texts::show_language, l).arg(qstring(records::language_name(target, l))).arg(i + 1));
    }
    describe(_page->read_button(), _page->read_button()->text(), qtext(&Texts::read_description, l));
    describe(_page->clear_button(), _page->clear_button()->text(), qtext(&Texts::clear_description, l));
    describe(_page->export_button(), _page->export_button()->text(), qtext(&Texts::export_description, l));
    describe(_page->spectral_button(), _page->spectral_button()->text(), qtext(&Texts::spectral_description, l));
    std::vector<QPushButton*> buttons{_page->read_button(), _page->clear_button(), _page->export_button(),
                                      _page->spectral_button(), _about};
    buttons.insert(buttons.end(), _language_buttons.begin(), _language_buttons.end());
    for (QPushButton* button : buttons)
        button->setToolTip(button->accessibleDescription());
    // The two read-only fields are named by their own labels, not by the box round them.
    describe(_page->sn_field(), _page->sn_label()->text(), qtext(&Texts::serial_description, l));
    describe(_page->version_field(), _page->ver_label()->text(), qtext(&Texts::firmware_description, l));
    describe(_page->table(), qtext(&Texts::records_name, l), qtext(&Texts::records_description, l));
    describe(_status, led_text(_meter.ready(), l), qtext(&Texts::led_description, l));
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
    if (const QSize fitted = fitted_window_size(size()); fitted.isValid() && fitted != size())
        resize(fitted);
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
