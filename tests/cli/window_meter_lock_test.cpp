// The window's side of the meter lock: while the command line holds the meter, the window's poll
// says once which program holds it and takes the meter at the first poll after it is free.
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include "comm/meter_locked_backend.h"
#include "platform/meter_lock.h"
#include "sim/simulated_instrument.h"
#include "ui/main_window.h"
#include "ui/records_page.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

namespace vx::test {
namespace {

TEST(WindowMeterLock, whileTheCommandLineHoldsTheMeterTheWindowSaysSoOnceAndTakesItWhenFree)
{
    qt_app();
    const std::string lock_name = "vx-window-lock-test-" + std::to_string(std::random_device{}());
    std::string this_program;
    std::getline(std::ifstream("/proc/self/comm"), this_program);
    ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
    auto meter = sim::family4_with_records(5);
    meter->set_report_delay(std::chrono::microseconds{0});
    ui::MainWindow window(comm::with_meter_lock(meter->backend(), lock_name));

    auto cli = std::make_unique<platform::MeterLock>(lock_name); // as another program would hold it
    ASSERT_EQ(cli->state(), platform::MeterLock::State::acquired);
    window.poll();
    window.poll();
    EXPECT_FALSE(window.connection().ready());
    EXPECT_EQ(meter->requests(), 0) << "not a word to a meter in use";
    ASSERT_EQ(dialogs.informations().size(), 1u);
    EXPECT_EQ(dialogs.informations()[0],
              QStringLiteral("仪器正被其他程序使用：%1 (process %2)").arg(QString::fromStdString(this_program)).arg(::getpid()));

    cli.reset();
    window.poll();
    EXPECT_TRUE(window.connection().ready());
    EXPECT_EQ(window.led()->accessibleName(), ui::led_text(true, window.page().language()));
    EXPECT_EQ(dialogs.informations().size(), 1u);
}

} // namespace
} // namespace vx::test
