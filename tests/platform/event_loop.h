#pragma once
// Running the event loop while a test waits for what it posts.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace vx::test {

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
