#pragma once
// One application object for the whole test program, made on first use.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace vx::test {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until `done` holds or `timeout_ms` passes; answers whether it held.
inline bool run_events_until(const std::function<bool()>& done, int timeout_ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Gives queued work, zero-delay timers included, a chance to run.
inline void run_pending_events()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace vx::test
