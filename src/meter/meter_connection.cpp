/*
 * Brings a plugged-in meter from present to identified, and announces each change by signal. Each
 * poll() looks for the device and either runs initialize() or forgets the meter through
 * disconnect(), which closes the transport and clears _ready and _meter together. Failures end in
 * initialization_failed(), which decides whether to try again and whether to tell the user. Reads
 * use the same device and hand their result to the keeper, if one is set, with a copy of the
 * meter's context.
 */
#include "meter/meter_connection.h"

#include "comm/meter_locked_backend.h"

#include <exception>

namespace vx::meter {
namespace {

using records::InitializationError;
using records::Texts;

constexpr int FAILURES_BEFORE_MESSAGE = 3;

// Opening the transport or reading the key information failed, or identification failed
// unclassified.
InitializationError key_info_failure()
{
    return InitializationError(&Texts::key_info_failure);
}

// Resets the flag on an exception too; left set, it would make every later poll() return at once.
struct BusyUntilReturn {
    bool& flag;
    ~BusyUntilReturn() { flag = false; }
};

} // namespace

// _transport is built from the member _backend, as the parameter has been moved from, and _device
// from _transport, so the declaration order in the class matters.
MeterConnection::MeterConnection(std::shared_ptr<comm::HidBackend> backend, config::ModelTable models,
                                 QObject* parent)
    : QObject(parent), _backend(std::move(backend)), _transport(_backend), _device(_transport),
      _models(std::move(models))
{
}

MeterConnection::~MeterConnection()
{
    // Unlike disconnect(), this emits no signal during destruction.
    close();
}

void MeterConnection::poll()
{
    if (_busy)
        return;
    bool present = false;
    try {
        present = _transport.device_present();
    } catch (...) {
        present = false; // an enumeration that fails is no error: the meter counts as absent
    }
    // _ready alone is not enough: it stays true when the transport drops, and the second test then
    // leads to a new identification.
    if (present && !(_ready && _transport.connected()) && !_blocked_present) {
        _busy = true;
        // Cleared last, once any message box of the policy has been dismissed.
        const BusyUntilReturn busy{_busy};
        initialize();
    } else if (!present) {
        // Runs at each poll without a meter, so listeners get forgotten() and absent() repeatedly.
        disconnect();
        _init_failures = 0;
        _failure_notified = false;
        _blocked_present = false;
        _in_use_notified = false;
        emit absent();
    }
}

void MeterConnection::initialize()
{
    std::optional<InitializationError> failure;
    try {
        emit identifying();
        _transport.close();
        _transport.open();
        protocol::Identity identity;
        try {
            identity = _device.identity();
        } catch (...) {
            // What is thrown is also an InitializationError, so the first outer handler takes it.
            std::throw_with_nested(key_info_failure());
        }
        _meter = records::identify(_device, identity, _models);
        _ready = true;
        _init_failures = 0;
        _failure_notified = false;
        _in_use_notified = false;
        emit identified();
        return;
    } catch (const InitializationError& error) {
        failure = error;
    } catch (const std::exception& error) {
        if (const auto holder = comm::meter_in_use_holder(error)) {
            // Another program holds the meter: say so once, and take it at a later poll.
            disconnect();
            // Neither _init_failures nor _blocked_present changes here, so a busy meter never
            // counts towards the third failure.
            const bool tell = !_in_use_notified;
            _in_use_notified = true;
            emit in_use(*holder, tell);
            return;
        }
        failure = key_info_failure();
    } catch (...) {
        failure = key_info_failure();
    }
    // Reported outside the handler: a listener may open a message box with its own event loop.
    initialization_failed(*failure);
}

void MeterConnection::initialization_failed(const InitializationError& error)
{
    // Comes first, so that listeners to failed() already find no meter.
    disconnect();
    ++_init_failures;
    // For retryable errors, failures 1 and 2 give tell and settled false, the third gives both
    // true, and the fourth only settled.
    const bool settled = !error.retryable() || _init_failures >= FAILURES_BEFORE_MESSAGE;
    bool tell = false;
    if (!error.retryable()) {
        _blocked_present = true;
        tell = true;
    } else if (_init_failures >= FAILURES_BEFORE_MESSAGE && !_failure_notified) {
        _failure_notified = true;
        tell = true;
    }
    emit failed(error, tell, settled);
}

void MeterConnection::disconnect()
{
    _transport.close();
    _ready = false;
    // State is cleared before the signal, so a slot that calls meter() gets null.
    _meter.reset();
    emit forgotten();
}

void MeterConnection::arrival()
{
    // The failure count and the told flags stay, so retryable failures already told are not told
    // again.
    _blocked_present = false;
}

void MeterConnection::removal()
{
    disconnect();
    emit absent();
}

void MeterConnection::close() noexcept
{
    _transport.close();
}

const records::Identification& MeterConnection::identify()
{
    // Nothing is caught here: if this throws, _meter and _ready keep their former values. The
    // returned reference lasts only until the meter is forgotten.
    _meter = records::identify(_device, _models);
    _ready = true;
    emit identified();
    return *_meter;
}

void MeterConnection::adopt_read(const core::ReadResult& result)
{
    // The meter may have been forgotten by the time a result arrives.
    if (!_meter)
        return;
    _meter->unit_numbers = result.unit_numbers;
    _meter->mode = result.mode;
}

core::ReadWorker::Work MeterConnection::read_work(const records::FamilyProfile& family)
{
    core::ReadWorker::Work work = records::read_work(_device, family);
    if (!_keeper || !_meter)
        return work;
    // The meter as it was when the read started: it may be forgotten before the read ends.
    return [work = std::move(work), keeper = _keeper, meter = *_meter](const core::ReadWorker::Cancelled& cancelled,
                                                                        const core::ReadWorker::Report& report) {
        core::ReadResult result = work(cancelled, report);
        // Asked again after the work; if the work throws, the keeper is not reached.
        if (!cancelled())
            keeper(meter, result);
        return result;
    };
}

records::RecordSet MeterConnection::read(const config::ProbeTable& probes, const core::ReadWorker::Cancelled& cancelled,
                                         const core::ReadWorker::Report& report)
{
    if (!_meter)
        throw InitializationError(&Texts::mismatch, false);
    // A copy, so that forgetting the meter during the read does not pull the context away.
    const records::Identification meter = *_meter;
    std::function<void(const core::ReadResult&)> kept;
    // Refers to the local copy, so it must not be called after this method returns.
    if (_keeper)
        kept = [this, &meter](const core::ReadResult& result) { _keeper(meter, result); };
    return records::read_record_set(_device, meter, probes, cancelled, report, kept);
}

} // namespace vx::meter
