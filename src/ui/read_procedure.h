#pragma once
// The GUI side of a background record read, shared by the records page and the spectrum dialog:
// the progress dialog, starting the worker on the pool with queued connections back to the
// owner, the failure messages and the clean-up.
//
//   _read_progress = create_read_progress(this, _language);
//   _read_worker = std::make_unique<ReadJob>(records::read_work(device, family));
//   connect_read(*_read_worker, _read_progress, this);   // cancel + the four slots, queued
//   _read_worker->start(*_read_pool);
//   ...
//   void _read_failed(const std::exception_ptr& e) { report_read_failure(this, _language, e); }
//   void _read_finished() { close_read_progress(_read_progress); _read_worker.reset(); ... }
//
// The result, the failure and the end each run after the event that brought them has returned,
// one after the other: a box that one of them opens runs its own event loop, and the next waits
// until the box is answered, so the read never ends (and its progress dialog never goes) under
// its own box. Progress updates run no event loop at all.
#include "core/read_worker.h"
#include "ui/more_slices.h"
#include "ui/ui_texts.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vx::ui {

// Shows the message that ends a failed read (records::read_failure_text) with msg() over
// `parent`; a cancel shows nothing.
void report_read_failure(QWidget* parent, Language language, const std::exception_ptr& failure);

// The read's progress dialog, shown at once: busy indicator (range 0..0), cancel button,
// window-modal, neither closing nor resetting itself at the maximum. Belongs to `parent`.
QProgressDialog* create_read_progress(QWidget* parent, Language language);

// On a dialog of create_read_progress: range 0..total, then value, without running the event
// loop and a few times per second at most (a new total and the last value always show); nothing
// when the dialog is gone or was cancelled.
void update_read_progress(QProgressDialog* dialog, qint64 value, qint64 total);

// Closes the dialog, schedules its deletion and forgets it.
void close_read_progress(QPointer<QProgressDialog>& dialog);

// One read's worker. The worker stays alive until its owner drops the job (after `finished`)
// and until run() has returned on the pool thread, whichever comes later; it is always
// destroyed on the GUI thread.
class ReadJob {
public:
    explicit ReadJob(core::ReadWorker::Work work);
    // Cancels and waits until run() has returned, so the work never outlives its owner.
    ~ReadJob();
    ReadJob(const ReadJob&) = delete;
    ReadJob& operator=(const ReadJob&) = delete;

    void start(QThreadPool& pool);
    void cancel() { _worker->cancel(); }
    core::ReadWorker& worker() const { return *_worker; }
    std::shared_ptr<core::ReadWorker> shared_worker() const { return _worker; }
    // Blocks until run() has returned (at once when the job never started).
    void wait() const;

private:
    struct State; // tells the GUI thread when run() has returned
    std::shared_ptr<core::ReadWorker> _worker;
    std::shared_ptr<State> _state;
    bool _started = false;
};

// Runs posted steps in order, each from an event of its own, and never one inside another: a
// step posted while one runs (say from inside its box's event loop) waits until it has returned.
// Steps still waiting when the queue is destroyed are dropped.
class StepQueue final : public QObject {
public:
    explicit StepQueue(QObject* owner) : QObject(owner) {}
    void post(std::function<void()> step);
    // From inside a step: `slices` run one per event, before any step still waiting, so that
    // the window paints and answers between them.
    void continue_in_slices(MoreSlices slices) { _slices = std::move(slices); }

private:
    void run_waiting();
    void run_later();
    void run_slice();
    void run_slice_later();
    std::deque<std::function<void()>> _waiting;
    MoreSlices _slices;
    bool _running = false;
};

// Connects the progress dialog's cancel to the worker and the worker's four signals, queued, to
// the receiver's `_read_progress_changed`, `_records_loaded`, `_read_failed` and `_read_finished`;
// the last three go through a StepQueue of the receiver's. `_records_loaded` returns the rest of
// its work as MoreSlices, which end before the failure and the end run. Nothing reaches a
// destroyed receiver.
template <class Receiver>
void connect_read(const ReadJob& job, QProgressDialog* progress, Receiver* receiver)
{
    if (progress) {
        // A weak reference: the dialog may outlive the job until its deferred deletion.
        std::weak_ptr<core::ReadWorker> worker = job.shared_worker();
        QObject::connect(progress, &QProgressDialog::canceled, progress, [worker] {
            if (auto alive = worker.lock())
                alive->cancel();
        });
    }
    const core::ReadSignals* signals_ = job.worker().read_signals();
    QObject::connect(signals_, &core::ReadSignals::progress, receiver,
                     [receiver](qint64 value, qint64 total) { receiver->_read_progress_changed(value, total); },
                     Qt::QueuedConnection);
    auto* steps = new StepQueue(receiver); // one per read, gone after its end
    QObject::connect(
        signals_, &core::ReadSignals::result, steps,
        [receiver, steps](const core::ReadResult& result) {
            // A queued connection hands each receiver a copy of its own, made on the pool thread
            // when the signal was sent; nothing else reads this one. Take it over instead of
            // copying every record again on the GUI thread.
            auto taken = std::make_shared<core::ReadResult>(std::move(const_cast<core::ReadResult&>(result)));
            steps->post([receiver, steps, taken] { steps->continue_in_slices(receiver->_records_loaded(*taken)); });
        },
        Qt::QueuedConnection);
    QObject::connect(
        signals_, &core::ReadSignals::error, steps,
        [receiver, steps](const std::exception_ptr& failure) {
            steps->post([receiver, failure] { receiver->_read_failed(failure); });
        },
        Qt::QueuedConnection);
    QObject::connect(
        signals_, &core::ReadSignals::finished, steps,
        [receiver, steps] {
            steps->post([receiver, steps] {
                receiver->_read_finished();
                steps->deleteLater();
            });
        },
        Qt::QueuedConnection);
}

} // namespace vx::ui
