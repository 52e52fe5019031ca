#include "app/startup.h"

#include "platform/single_instance.h"
#include "ui/main_window.h"
#include "ui/style_sheet.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>

namespace vx::app {

void warn_already_running(std::chrono::milliseconds auto_close)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Warn"), QStringLiteral("Device already opened!"),
                    QMessageBox::Ok);
    QTimer::singleShot(auto_close, &box, &QMessageBox::accept);
    box.exec();
}

int run(QApplication& app, const BackendFactory& make_backend, const WindowShown& shown)
{
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei"), 12));
    // Without its style sheet the program still works, in the toolkit's own look.
    app.setStyleSheet(ui::original_style());
    if (platform::already_running()) {
        warn_already_running();
        return 0;
    }
    ui::MainWindow window(make_backend());
    window.showMaximized();
    if (shown) {
        shown(window);
    }
    return app.exec();
}

} // namespace vx::app
