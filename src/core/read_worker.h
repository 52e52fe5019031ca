#pragma once
// A record read on the global thread pool. The work runs on a pool thread; progress, result,
// failure and end reach the GUI thread as queued signals, `finished` always last.
#include "protocol/errors.h"
#include "protocol/queries.h"

#include <QObject>
#include <QRunnable>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::core {

// The user cancelled the read.
class ReadCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "read cancelled"; }
};

// A read stage failed. The cause is kept whole, so its type and its own chain stay inspectable.
class ReadStageError : public std::exception {
public:
    ReadStageError(std::string stage, std::exception_ptr cause);
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& stage() const { return _stage; }
    const std::exception_ptr& cause() const { return _cause; }

private:
    std::string _stage; // "units", "mode", "count" or "records"
    std::exception_ptr _cause;
    std::string _message; // the cause's message
};

struct ReadResult {
    protocol::UnitNumbers unit_numbers;
    int mode = 0;
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::string> names;
};

class ReadSignals : public QObject {
    Q_OBJECT
signals:
    void result(const vx::core::ReadResult& result);
    void error(const std::exception_ptr& failure);
    void progress(qint64 value, qint64 total);
    void finished();
};

class ReadWorker : public QRunnable {
public:
    using Cancelled = std::function<bool()>;
    using Report = std::function<void(std::int64_t, std::int64_t)>;
    using Work = std::function<ReadResult(const Cancelled&, const Report&)>;

    explicit ReadWorker(Work function);

    void cancel() { _cancel_event.store(true); }
    bool cancelled() const { return _cancel_event.load(); }
    void run() override;
    // The signal carrier (`signals` is a Qt keyword, hence the longer name).
    ReadSignals* read_signals() const { return _signals.get(); }

    void _progress(std::int64_t value, std::int64_t total);

private:
    Work _function;
    std::unique_ptr<ReadSignals> _signals;
    std::atomic<bool> _cancel_event{false};
};

} // namespace vx::core

Q_DECLARE_METATYPE(vx::core::ReadResult)
Q_DECLARE_METATYPE(std::exception_ptr)
