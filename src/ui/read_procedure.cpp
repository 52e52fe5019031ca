#include "ui/read_procedure.h"

#include "records/read.h"
#include "ui/dialogs.h"
#include "ui/progress_pace.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace vx::ui {

struct ReadJob::State {
    std::mutex mutex;
    std::condition_variable returned_cv;
    bool returned = false;
};

namespace {
// Work handed to pool threads through a queue of our own. The pool orders a task after its
// start() too, but with Qt's futex-based locking the thread checker cannot see that order and
// would report every capture of the task as raced; with a std::mutex it sees the same order.
std::mutex g_jobs_mutex;
std::deque<std::function<void()>> g_jobs;

// The read's dialog runs no events on a value change: the read's work runs on a pool thread, and
// the window's own loop repaints.
class ReadProgressDialog final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

    void show_progress(int value, int total)
    {
        const bool new_total = total != maximum();
        if (!_pace.due(new_total || value >= total))
            return;
        if (new_total)
            setRange(0, total);
        set_bar_value(*this, value);
    }

private:
    ProgressPace _pace;
};

void run_next_job()
{
    std::function<void()> job;
    {
        std::lock_guard lock(g_jobs_mutex);
        job = std::move(g_jobs.front());
        g_jobs.pop_front();
    }
    job();
}
} // namespace

void report_read_failure(QWidget* parent, Language language, const std::exception_ptr& failure)
{
    if (const auto message = records::read_failure_text(failure))
        msg(parent, language, *message);
}

QProgressDialog* create_read_progress(QWidget* parent, Language language)
{
    auto* dialog = new ReadProgressDialog(parent);
    dialog->setLabelText(qtext(&Texts::read_progress, language));
    dialog->setCancelButtonText(qtext(&Texts::cancel, language));
    dialog->setRange(0, 0); // busy indicator until the download reports its size
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->show();
    return dialog;
}

void update_read_progress(QProgressDialog* dialog, qint64 value, qint64 total)
{
    // After a cancel the dialog stays hidden: a new value would make Qt show it again, while
    // reports sent before the work saw the cancel are still arriving.
    if (!dialog || dialog->wasCanceled())
        return;
    const auto clamp = [](qint64 v) { return static_cast<int>(std::clamp<qint64>(v, 0, INT_MAX)); };
    // Every read's dialog comes from create_read_progress.
    if (auto* ours = dynamic_cast<ReadProgressDialog*>(dialog))
        ours->show_progress(clamp(value), clamp(total));
}

void close_read_progress(QPointer<QProgressDialog>& dialog)
{
    if (dialog) {
        dialog->close();
        dialog->deleteLater();
    }
    dialog = nullptr;
}

void StepQueue::post(std::function<void()> step)
{
    _waiting.push_back(std::move(step));
    run_later();
}

void StepQueue::run_later()
{
    QMetaObject::invokeMethod(this, [this] { run_waiting(); }, Qt::QueuedConnection);
}

void StepQueue::run_waiting()
{
    if (_running || _slices)
        return; // the step or the slices that run further up the stack, or come next, take it after them
    _running = true;
    const QPointer<StepQueue> alive(this);
    while (!_waiting.empty()) {
        const std::function<void()> step = std::move(_waiting.front());
        _waiting.pop_front();
        step();
        if (!alive)
            return; // its owner went inside the step
        if (_slices) {
            _running = false;
            run_slice_later();
            return;
        }
    }
    _running = false;
}

void StepQueue::run_slice_later()
{
    QMetaObject::invokeMethod(this, [this] { run_slice(); }, Qt::QueuedConnection);
}

void StepQueue::run_slice()
{
    MoreSlices slice = std::exchange(_slices, nullptr);
    if (!slice)
        return;
    _running = true; // steps posted inside the slice (a box's loop) wait for it
    const QPointer<StepQueue> alive(this);
    const bool more = slice();
    if (!alive)
        return; // its owner went inside the slice
    _running = false;
    if (more) {
        _slices = std::move(slice);
        run_slice_later(); // one slice per event: the window's own events run between them
        return;
    }
    run_waiting();
}

ReadJob::ReadJob(core::ReadWorker::Work work)
    : _worker(std::make_shared<core::ReadWorker>(std::move(work))), _state(std::make_shared<State>())
{
}

ReadJob::~ReadJob()
{
    if (!_started)
        return;
    cancel();
    wait();
}

void ReadJob::start(QThreadPool& pool)
{
    _started = true;
    std::function<void()> job = [state = _state, worker = _worker]() mutable {
        worker->run();
        {
            std::lock_guard lock(state->mutex);
            state->returned = true;
        }
        state->returned_cv.notify_all();
        // The worker's signal object belongs to the GUI thread: hand the pool's reference back
        // there, so the last release (and the destruction) happens on that thread.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [keep = std::move(worker)] {}, Qt::QueuedConnection);
    };
    {
        std::lock_guard lock(g_jobs_mutex);
        g_jobs.push_back(std::move(job));
    }
    pool.start(&run_next_job);
}

void ReadJob::wait() const
{
    if (!_started)
        return;
    std::unique_lock lock(_state->mutex);
    _state->returned_cv.wait(lock, [this] { return _state->returned; });
}

} // namespace vx::ui
