#include "core/read_worker.h"

namespace vx::core {
namespace {
// Lets the cause walker see through ReadStageError, which keeps its cause as a member.
std::exception_ptr stage_cause(const std::exception& e)
{
    if (auto* stage = dynamic_cast<const ReadStageError*>(&e))
        return stage->cause();
    return nullptr;
}

const bool g_registered = [] {
    register_cause_accessor(&stage_cause);
    qRegisterMetaType<vx::core::ReadResult>();
    qRegisterMetaType<std::exception_ptr>();
    return true;
}();
} // namespace

ReadStageError::ReadStageError(std::string stage, std::exception_ptr cause)
    : _stage(std::move(stage)), _cause(std::move(cause)), _message(message_of(_cause))
{
    (void)g_registered;
}

ReadWorker::ReadWorker(Work function)
    : _function(std::move(function)), _signals(std::make_unique<ReadSignals>())
{
    setAutoDelete(false); // the owner keeps the worker alive until both sides are done
}

void ReadWorker::_progress(std::int64_t value, std::int64_t total)
{
    if (_cancel_event.load())
        throw ReadCancelled();
    emit _signals->progress(value, total);
}

void ReadWorker::run()
{
    try {
        ReadResult result = _function([this] { return _cancel_event.load(); },
                                      [this](std::int64_t value, std::int64_t total) { _progress(value, total); });
        if (_cancel_event.load())
            throw ReadCancelled();
        emit _signals->result(result);
    } catch (...) {
        emit _signals->error(std::current_exception());
    }
    emit _signals->finished();
}

} // namespace vx::core
