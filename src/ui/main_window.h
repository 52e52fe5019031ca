#pragma once
// The main window: a thin frame round the records page and a view of the meter connection. It
// owns the connection, drives its supervision (the poll timer, device-change notifications) and
// shows what it says: the LED, the status line and the messages of its reporting policy.
#include "comm/hid_backend.h"
#include "config/tables.h"
#include "meter/meter_connection.h"
#include "platform/hid_hotplug.h"
#include "records/identification.h"
#include "ui/main_window_status.h"
#include "ui/ui_texts.h"

#include <QDialog>
#include <QPointer>
#include <QPixmap>

#include <memory>
#include <vector>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;
class QTranslator;

namespace vx::ui {

class RecordsPage;

class LibraryWindow;

class MainWindow : public QDialog {
    Q_OBJECT

public:
    // `backend` is where the instrument is reached: hidapi in the program, a simulator in the demo.
    explicit MainWindow(std::shared_ptr<comm::HidBackend> backend, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Hands the language to the page, Qt's own dialogs and the status line; the window title
    // and the language buttons stay as they are. The language buttons also remember it.
    void language(Language language);
    // Shows the window as the user left it last time, maximized the first time.
    void show_as_remembered();
    // Brings the window to the front (a second start asked for it).
    void bring_to_front();
    // The HID library's name and version, for the About box.
    void set_hid_library(const QString& text) { _hid_library = text; }
    void show_about();
    // The measurement library's window (Ctrl+Shift+L); a library that cannot be opened is named
    // in a box and the main window goes on.
    void show_library();
    // One supervision step: initialize a present instrument that is not ready, forget an absent one.
    void poll();
    // The device-change callback: "removal" forgets the instrument at once, anything else
    // ("arrival") lifts a refusal and polls 100 ms later.
    void _usb_hotplug(const QString& event);

    meter::MeterConnection& connection() { return _meter; }
    RecordsPage& page() { return *_page; }

    QLabel* status_label() const { return _status_text; }
    QLabel* led() const { return _status; }
    QPushButton* about_button() const { return _about; }
    // Configuration files that could not be loaded (meterno here, unitno and probeno by the page).
    const std::vector<config::ConfigError>& load_errors() const { return _load_errors; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _identified();
    void _failed(const records::InitializationError& error, bool tell, bool settled);
    void _meter_in_use(const std::string& holder, bool tell);
    void _show_status(bool on);
    void _set_connection(ConnectionStatus status);
    // Reading progress and which buttons can act; run often, changes only what changed.
    void _refresh_status();
    void _retext();
    void _bind_keys();
    bool _access_denied();
    void _report_load_errors();
    void _stop_supervising(); // no more polls or device-change callbacks

    std::vector<config::ConfigError> _load_errors;
    meter::MeterConnection _meter;

    QPixmap _led_on;
    QPixmap _led_off;
    QLabel* _status = nullptr; // the LED
    QLabel* _status_text = nullptr;
    QPushButton* _about = nullptr;
    ConnectionStatus _connection;
    std::unique_ptr<QTranslator> _qt_texts;
    QString _hid_library;
    QTimer* _status_timer = nullptr;
    std::vector<QPushButton*> _language_buttons; // in the order of the language list
    RecordsPage* _page = nullptr;
    QTimer* _timer = nullptr;
    QTimer* _soon = nullptr; // the single extra polls: 300 ms after start, 100 ms after an arrival
    std::unique_ptr<platform::HidHotplug> _hotplug;
    QPointer<LibraryWindow> _library_window;
};

} // namespace vx::ui
