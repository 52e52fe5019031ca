#include "bench/ui/gui_probe.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace vx::bench {

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Heartbeat::Heartbeat() : _timer(new QTimer(this))
{
    _timer->setTimerType(Qt::PreciseTimer);
    _timer->setInterval(5);
    connect(_timer, &QTimer::timeout, this, [this] {
        const double now = now_ms();
        _longest = std::max(_longest, now - _last);
        _last = now;
        ++_ticks;
    });
}

void Heartbeat::start()
{
    _last = now_ms();
    _longest = 0;
    _ticks = 0;
    _timer->start();
}

void Heartbeat::stop_after_next_tick()
{
    const long seen = _ticks;
    wait_until([&] { return _ticks > seen; }, 60000);
    _timer->stop();
}

PaintWatch::PaintWatch(std::vector<QWidget*> widgets, std::function<bool()> ready) : _ready(std::move(ready))
{
    for (QWidget* widget : widgets) {
        _widgets.emplace_back(widget);
        widget->installEventFilter(this);
    }
}

void PaintWatch::arm()
{
    _armed = true;
    _painted_at = 0;
    _seen.assign(_widgets.size(), false);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (_armed && event->type() == QEvent::Paint && _ready()) {
        for (std::size_t i = 0; i < _widgets.size(); ++i) {
            if (_widgets[i] == watched)
                _seen[i] = true;
        }
        if (std::all_of(_seen.begin(), _seen.end(), [](bool seen) { return seen; })) {
            _armed = false;
            // Stamped once the paint has returned and the window has been flushed.
            QTimer::singleShot(0, this, [this] { _painted_at = now_ms(); });
        }
    }
    return false;
}

bool wait_until(const std::function<bool()>& done, int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    QTimer keep_awake; // the loop wakes up at least this often to look at `done`
    keep_awake.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    wait_until([&] { return deadline.hasExpired(); }, ms + 1000);
}

QPushButton* button_with_text(const QWidget* root, const QString& text)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

QAbstractItemView* largest_view(const QWidget* root)
{
    QAbstractItemView* largest = nullptr;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (view->isVisible() && view->model() &&
            (!largest || view->width() * view->height() > largest->width() * largest->height()))
            largest = view;
    }
    return largest;
}

int row_count(const QAbstractItemView* view) { return view && view->model() ? view->model()->rowCount() : 0; }

void click_in_view(QAbstractItemView* view, QPoint point)
{
    QWidget* viewport = view->viewport();
    QWidget* target = viewport->childAt(point);
    if (!target)
        target = viewport;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(viewport, point));
}

} // namespace vx::bench
