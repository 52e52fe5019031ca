// This program's own directory holds a unit catalogue without a single unit (written by the
// build). It loads without a fault, yet every value would show unrounded and every unit unknown,
// so the window says so once, as it does for a broken file, and runs on.
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include "sim/simulated_instrument.h"
#include "ui/main_window.h"

#include <QCoreApplication>

#include <algorithm>

#include <gtest/gtest.h>

namespace vx::test {
namespace {

TEST(EmptyUnits, anEmptyUnitCatalogueIsReportedOnceAndTheProgramRunsOn)
{
    qt_app();
    ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    auto meter = sim::family4_with_records(2);
    meter->set_report_delay(std::chrono::microseconds{0});
    ui::MainWindow window(meter->backend());

    const auto unitno = std::find_if(window.load_errors().begin(), window.load_errors().end(),
                                     [](const auto& error) { return error.file().filename() == "unitno"; });
    ASSERT_NE(unitno, window.load_errors().end());
    EXPECT_FALSE(unitno->line().has_value());
    EXPECT_NE(unitno->reason().find("holds no units"), std::string::npos);

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("holds no units")));

    window.poll();
    EXPECT_TRUE(window.connection().ready());
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

} // namespace
} // namespace vx::test
