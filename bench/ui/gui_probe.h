#pragma once
// What the window benchmark observes from outside the program's classes, so it measures the
// window a user sees and survives changes inside the page: the time on one steady clock, a
// heartbeat on the GUI thread, the first paint of widgets once a condition holds, buttons found
// by their visible text, the records table found as the largest item view.
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemView;
class QPushButton;
class QTimer;
class QWidget;

namespace vx::bench {

// Milliseconds on the steady clock that every thread of the benchmark shares.
double now_ms();

// A 5 ms timer on the GUI thread; the longest gap between two of its ticks is the longest the
// GUI thread was kept from its event loop. Stopped only by stop(), after the tick that follows
// the work, so the gap that covers the work's last step is counted.
class Heartbeat : public QObject {
public:
    Heartbeat();
    void start();
    // Waits for one more tick, then stops.
    void stop_after_next_tick();
    [[nodiscard]] double longest_gap_ms() const { return _longest; }
    [[nodiscard]] long ticks() const { return _ticks; }

private:
    QTimer* _timer;
    double _last = 0, _longest = 0;
    long _ticks = 0;
};

// Records when `widgets` have been painted (the paint and its flush done) for the first time
// after arm() while `ready` holds.
class PaintWatch : public QObject {
public:
    PaintWatch(std::vector<QWidget*> widgets, std::function<bool()> ready);
    void arm();
    [[nodiscard]] bool painted() const { return _painted_at > 0; }
    [[nodiscard]] double painted_at() const { return _painted_at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> _widgets;
    std::vector<bool> _seen;
    std::function<bool()> _ready;
    bool _armed = false;
    double _painted_at = 0;
};

// Runs the event loop until `done` holds or `timeout_ms` passes; false on the time-out.
bool wait_until(const std::function<bool()>& done, int timeout_ms);
// Runs the event loop for `ms`.
void spin(int ms);

// The visible push button under `root` showing `text`, or null.
QPushButton* button_with_text(const QWidget* root, const QString& text);
// The visible item view under `root` with the largest area: the records table.
QAbstractItemView* largest_view(const QWidget* root);
// The view's rows, through its model.
int row_count(const QAbstractItemView* view);
// A left click at `point` of the view's viewport, delivered to whatever widget sits there (a
// button in a cell, or the viewport itself when the cell is painted by a delegate).
void click_in_view(QAbstractItemView* view, QPoint point);

} // namespace vx::bench
