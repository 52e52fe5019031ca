// The main window with its meter behind the meter lock, as the real program composes it, and a
// simulated meter in place of USB; the command line's lock test starts it beside the command
// line. Built as "vantrollix" in a folder of its own, so the holder is named as the real one.
//
//   vantrollix LOCK-NAME        (a lock name of the test's own, apart from the real meter lock)
#include "comm/meter_locked_backend.h"
#include "sim/simulated_instrument.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string lock_name = argc > 1 ? argv[1] : "";
    auto meter = vx::sim::family4_with_records(5);
    meter->set_report_delay(std::chrono::microseconds{0});
    vx::ui::MainWindow window(vx::comm::with_meter_lock(meter->backend(), lock_name));
    window.show();
    return QApplication::exec();
}
