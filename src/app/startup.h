#pragma once
// The start-up sequence shared by the program and its demo: the two differ only in where the
// instrument is reached.
#include "comm/hid_backend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QApplication;

namespace vx::ui {
class MainWindow;
}

namespace vx::app {

using BackendFactory = std::function<std::shared_ptr<comm::HidBackend>()>;
using WindowShown = std::function<void(ui::MainWindow&)>;

// Font, style sheet, the one-copy guard (a refused guard ends the start with status 1; a second
// start brings the running window to the front), the main window shown where it was left
// (maximized the first time), then the event loop.
// The backend is made only once the guard has let the program start. `shown` runs once the
// window is up (the demo uses it). Returns the process exit status.
// `hid_library` names the HID library for the About box.
int run(QApplication& app, const BackendFactory& make_backend, const WindowShown& shown = {},
        const std::string& hid_library = "simulated meter");

// The "Device already opened!" box, without parent. It closes itself after `auto_close`, so an
// unattended start (a test, a login script) never waits for a click.
void warn_already_running(std::chrono::milliseconds auto_close = std::chrono::seconds{10});

// The box that says the one-copy guard could not be made sure of, with `problem`; the program
// then ends with status 1. Closes itself like the one above.
void warn_guard_refused(const std::string& problem, std::chrono::milliseconds auto_close = std::chrono::seconds{10});

} // namespace vx::app
