// The start-up warning for a second copy of the program.
#include "support/qt_app.h"

#include "app/startup.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace vx::test {
namespace {

TEST(Startup, theAlreadyRunningWarningIsEnglishOnlyParentlessAndClosesByItself)
{
    qt_app();
    QString title;
    QString text;
    bool parentless = false;
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            parentless = box->parentWidget() == nullptr;
        }
    });
    QElapsedTimer clock;
    clock.start();
    app::warn_already_running(std::chrono::milliseconds{300});
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(title, QStringLiteral("Warn"));
    EXPECT_EQ(text, QStringLiteral("Device already opened!"));
    EXPECT_TRUE(parentless);
}

} // namespace
} // namespace vx::test
