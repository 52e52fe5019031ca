#include "app/startup.h"

#include "app/window_raiser.h"
#include "platform/single_instance.h"
#include "ui/main_window.h"
#include "ui/program_font.h"
#include "ui/style_sheet.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace vx::app {

namespace {

void warn(const QString& text, std::chrono::milliseconds auto_close)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Warn"), text, QMessageBox::Ok);
    QTimer::singleShot(auto_close, &box, &QMessageBox::accept);
    box.exec();
}

} // namespace

void warn_already_running(std::chrono::milliseconds auto_close)
{
    warn(QStringLiteral("Device already opened!"), auto_close);
}

void warn_guard_refused(const std::string& problem, std::chrono::milliseconds auto_close)
{
    // Shown before any language is chosen, so in both.
    warn(QStringLiteral("无法确认本程序没有另一个副本在运行，因此不启动。\n"
                        "Cannot make sure that no other copy of the program is running, so it does not start.\n\n")
             + QString::fromStdString(problem),
         auto_close);
}

int run(QApplication& app, const BackendFactory& make_backend, const WindowShown& shown, const std::string& hid_library)
{
    // Remembered choices live in ~/.config/Terovask/<program>.conf; the demo keeps its own.
    QApplication::setOrganizationName(QStringLiteral("Terovask"));
    QApplication::setFont(ui::program_font());
    // Without its style sheet the program still works, in the toolkit's own look.
    app.setStyleSheet(ui::original_style());
    const platform::InstanceGuard& guard = platform::single_instance_guard();
    if (guard.check == platform::InstanceCheck::already_running) {
        // The running copy shows its window; the box only when it could not be asked.
        if (!ask_running_copy_to_raise(guard_holder_connection()))
            warn_already_running();
        return 0;
    }
    if (guard.check == platform::InstanceCheck::refused) {
        warn_guard_refused(guard.problem);
        return 1;
    }
    ui::MainWindow window(make_backend());
    window.set_hid_library(QString::fromStdString(hid_library));
    const WindowRaiser raiser(guard_listening_socket(), [&window] { window.bring_to_front(); });
    window.show_as_remembered();
    if (shown) {
        shown(window);
    }
    return app.exec();
}

} // namespace vx::app
