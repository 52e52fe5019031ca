// This program's own directory holds a broken meterno and config/unitno (written by the build).
// The window must come up, tell the user once which files failed and where, and keep working
// with those tables empty.
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include "sim/simulated_instrument.h"
#include "ui/config_load_report.h"
#include "ui/main_window.h"
#include "ui/records_page.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vx::test {
namespace {

TEST(BrokenTables, areReportedOnceWithFileLineAndReasonAndTheProgramRunsOn)
{
    qt_app();
    ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    auto meter = sim::family4_with_records(2);
    meter->set_report_delay(std::chrono::microseconds{0});
    ui::MainWindow window(meter->backend());

    ASSERT_EQ(window.load_errors().size(), 2u);
    EXPECT_EQ(window.load_errors()[0].file().filename(), "meterno");
    EXPECT_EQ(window.load_errors()[0].line(), 3);
    EXPECT_EQ(window.load_errors()[1].file().filename(), "unitno");
    EXPECT_EQ(window.load_errors()[1].line(), 5);
    EXPECT_TRUE(window.connection().models().empty());
    EXPECT_TRUE(dialogs.shown().empty()); // not from inside the constructor

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("提示"));
    const QString text = dialogs.shown()[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdU16String(window.load_errors()[0].file().u16string())));
    EXPECT_TRUE(text.contains(QStringLiteral("第3行")));
    EXPECT_TRUE(text.contains(QStringLiteral("第5行")));
    EXPECT_TRUE(text.contains(QString::fromStdString(window.load_errors()[1].reason())));

    window.poll(); // identified by the meter's own codes, with no model table
    EXPECT_TRUE(window.connection().ready());
    EXPECT_EQ(window.page().ui_index(), 4);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(BrokenTables, theReportReadsTheSameInBothLanguages)
{
    const std::vector<config::ConfigError> errors{
        config::ConfigError("/opt/vantrollix/meterno", 7, "UIIndex is not an integer"),
        config::ConfigError("/opt/vantrollix/config/probeno", std::nullopt, "cannot be decoded")};
    const auto cn = ui::config_load_report(errors, ui::Language::Chinese);
    const auto en = ui::config_load_report(errors, ui::Language::English);
    ASSERT_TRUE(cn.has_value() && en.has_value());
    EXPECT_TRUE(cn->contains(QStringLiteral("/opt/vantrollix/meterno 第7行：UIIndex is not an integer")));
    EXPECT_TRUE(en->contains(QStringLiteral("/opt/vantrollix/meterno, line 7: UIIndex is not an integer")));
    EXPECT_TRUE(cn->contains(QStringLiteral("/opt/vantrollix/config/probeno：cannot be decoded")));
    EXPECT_TRUE(en->contains(QStringLiteral("/opt/vantrollix/config/probeno: cannot be decoded")));
    EXPECT_FALSE(ui::config_load_report({}, ui::Language::Chinese).has_value());
}

} // namespace
} // namespace vx::test
