// The start-up warnings for a second copy of the program and for a guard that cannot be made sure of.
#include "support/qt_app.h"

#include "app/startup.h"
#include "ui/program_look.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace vx::test {
namespace {

struct ShownBox {
    QString title;
    QString text;
    bool parentless = false;
    qint64 open_ms = 0;
};

// Runs `show` and notes the box it opens, which must close by itself.
template <class Show>
ShownBox watch_box(Show show)
{
    qt_app();
    ShownBox seen;
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.parentless = box->parentWidget() == nullptr;
        }
    });
    QElapsedTimer clock;
    clock.start();
    show();
    seen.open_ms = clock.elapsed();
    return seen;
}

TEST(Startup, theAlreadyRunningWarningIsEnglishOnlyParentlessAndClosesByItself)
{
    const ShownBox box = watch_box([] { app::warn_already_running(std::chrono::milliseconds{300}); });
    EXPECT_LT(box.open_ms, 5000);
    EXPECT_EQ(box.title, QStringLiteral("Warn"));
    EXPECT_EQ(box.text, QStringLiteral("Device already opened!"));
    EXPECT_TRUE(box.parentless);
}

TEST(Startup, theGuardRefusedWarningSaysWhyInBothLanguagesAndClosesByItself)
{
    const ShownBox box = watch_box(
        [] { app::warn_guard_refused("the single-instance socket @x-0: held by another user", std::chrono::milliseconds{300}); });
    EXPECT_LT(box.open_ms, 5000);
    EXPECT_EQ(box.title, QStringLiteral("Warn"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("无法确认本程序没有另一个副本在运行，因此不启动。")));
    EXPECT_TRUE(box.text.contains(
        QStringLiteral("Cannot make sure that no other copy of the program is running, so it does not start.")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("the single-instance socket @x-0: held by another user")));
    EXPECT_TRUE(box.parentless);
}

} // namespace
} // namespace vx::test

namespace vx::test {
namespace {

// The font the program sets is the one the system draws with for "Microsoft YaHei": that family
// itself where installed, else its substitute, named so no later font has to search for it.
TEST(Startup, theProgramFontNamesTheFamilyThatIsActuallyDrawnAtTwelvePoints)
{
    qt_app();
    const QFont requested(QStringLiteral("Microsoft YaHei"), 12);
    const QFont font = ui::program_font();
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(requested).family());
    EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << font.family().toStdString();
}

} // namespace
} // namespace vx::test
