#include "app/startup.h"

#include "app/window_raiser.h"
#include "platform/single_instance.h"
#include "ui/main_window.h"
#include "ui/program_look.h"
#include "ui/ui_texts.h"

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
    // Shown before any language is chosen, so in every one, the first language's first.
    QString text = ui::qtext(&records::Texts::guard_refused, records::FIRST_LANGUAGE) + QLatin1Char('\n');
    for (const records::LanguageRow& row : records::languages())
        if (row.language != records::FIRST_LANGUAGE)
            text += ui::qtext(&records::Texts::guard_refused, row.language) + QLatin1Char('\n');
    warn(text + QLatin1Char('\n') + QString::fromStdString(problem), auto_close);
}

int run(QApplication& app, const BackendFactory& make_backend, const WindowShown& shown, const std::string& hid_library)
{
    // Remembered choices live in ~/.config/Terovask/<program>.conf; the demo keeps its own.
    QApplication::setOrganizationName(QStringLiteral("Terovask"));
    ui::apply_program_look(app);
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
