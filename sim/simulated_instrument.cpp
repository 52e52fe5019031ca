/*
 * Puts a locked public face on the meter's shared state and plugs it in as a HID backend. Tests
 * configure and observe the meter through SimulatedInstrument, while the host side goes through
 * SimBackend and the SimDevice handles it opens; both routes end in the same Impl. The plain
 * accessors take the mutex themselves, whereas the HID calls are forwarded without it because
 * those Impl functions lock on their own. Getters return copies, so a caller's result does not
 * change while the meter runs on.
 */
#include "sim/simulated_instrument.h"

#include "sim/instrument_state.h"

#include <stdexcept>

namespace vx::sim {
namespace {

// One open interface of the meter. Keeps the meter alive while the transport holds it.
class SimDevice final : public comm::HidDevice {
public:
    SimDevice(std::shared_ptr<SimulatedInstrument> meter, SimulatedInstrument::Impl& impl, HandleState state)
        : _meter(std::move(meter)), _impl(impl), _state(std::move(state))
    {
    }
    ~SimDevice() override
    {
        // Dropping a handle releases it, like the hidapi backend; a close fault only hits close().
        const std::lock_guard lock(_impl.mutex);
        // The closed flag is tested under the lock so that a handle already closed does not lower
        // the count a second time. The notification wakes readers waiting on the condition
        // variable, so they can look at the state again.
        if (!_state.closed) {
            _state.closed = true;
            --_impl.handles_open;
            _impl.input_changed.notify_all();
        }
    }
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    void set_nonblocking(bool) override { _impl.set_nonblocking(_state); }
    int read(std::span<std::uint8_t> buffer, int timeout_ms) override { return _impl.read(_state, buffer, timeout_ms); }
    int write(std::span<const std::uint8_t> report) override { return _impl.write(_state, report); }
    void close() override { _impl.close(_state); }
    std::string last_error() const override { return _impl.last_error(_state); }

private:
    // The reference below points into memory owned by this meter, so the shared pointer must be
    // held for as long as the handle lives. The destructor's lock is released before this member
    // is destroyed, so the mutex is never destroyed while held, even when this was the last owner.
    std::shared_ptr<SimulatedInstrument> _meter;
    SimulatedInstrument::Impl& _impl;
    HandleState _state;
};

class SimBackend final : public comm::HidBackend {
public:
    SimBackend(std::shared_ptr<SimulatedInstrument> meter, SimulatedInstrument::Impl& impl)
        : _meter(std::move(meter)), _impl(impl)
    {
    }

    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) override
    {
        return _impl.enumerate(vid, pid);
    }

    std::unique_ptr<comm::HidDevice> open(const std::string& path) override
    {
        return std::make_unique<SimDevice>(_meter, _impl, _impl.open(path));
    }

private:
    std::shared_ptr<SimulatedInstrument> _meter;
    SimulatedInstrument::Impl& _impl;
};

} // namespace

std::shared_ptr<SimulatedInstrument> SimulatedInstrument::create()
{
    // make_shared needs a public constructor; the private Key type in its signature steers callers
    // here instead. Shared ownership is required because backend() calls shared_from_this().
    return std::make_shared<SimulatedInstrument>(Key{});
}

SimulatedInstrument::SimulatedInstrument(Key) : _impl(std::make_unique<Impl>()) {}

// Defaulted here, where Impl is a complete type, because the unique_ptr must be able to delete it.
SimulatedInstrument::~SimulatedInstrument() = default;

void SimulatedInstrument::set_identity(const protocol::Identity& identity)
{
    const std::lock_guard lock(_impl->mutex);
    _impl->identity = identity;
}

protocol::Identity SimulatedInstrument::identity() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->identity;
}

void SimulatedInstrument::set_unit_numbers(const protocol::UnitNumbers& units)
{
    // Checked before anything is stored, so a table of the wrong size leaves the old one in place
    // and the units reply keeps its length.
    if (units.size() != protocol::UNIT_COUNT)
        throw std::invalid_argument("the unit-number table holds 60 numbers");
    const std::lock_guard lock(_impl->mutex);
    _impl->units = units;
}

void SimulatedInstrument::set_mode(std::uint16_t mode)
{
    const std::lock_guard lock(_impl->mutex);
    _impl->mode = mode;
}

void SimulatedInstrument::set_records(std::vector<SimRecord> records)
{
    const std::lock_guard lock(_impl->mutex);
    _impl->records = std::move(records);
}

void SimulatedInstrument::add_record(SimRecord record)
{
    const std::lock_guard lock(_impl->mutex);
    _impl->records.push_back(std::move(record));
}

std::vector<SimRecord> SimulatedInstrument::records() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->records;
}

void SimulatedInstrument::set_record_count_override(std::optional<std::uint32_t> count)
{
    const std::lock_guard lock(_impl->mutex);
    _impl->count_override = count;
}

void SimulatedInstrument::set_report_delay(std::chrono::microseconds delay)
{
    const std::lock_guard lock(_impl->mutex);
    // A negative delay is raised to zero, so a report can't be scheduled to be ready before its
    // request.
    _impl->report_delay = std::max(delay, std::chrono::microseconds{0});
}

void SimulatedInstrument::set_present(bool present)
{
    const std::lock_guard lock(_impl->mutex);
    // Plugging in only sets the flag, so handles from before an unplug stay dead. Unplugging runs
    // only if the meter is present; a second set_present(false) does nothing and does not start
    // another generation.
    if (present)
        _impl->present = true;
    else if (_impl->present)
        _impl->unplug();
}

bool SimulatedInstrument::present() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->present;
}

void SimulatedInstrument::set_interface_count(int count)
{
    if (count < 1)
        throw std::invalid_argument("a meter has at least one interface");
    const std::lock_guard lock(_impl->mutex);
    _impl->interface_count = count;
}

void SimulatedInstrument::inject(const Fault& fault)
{
    const std::lock_guard lock(_impl->mutex);
    _impl->faults.add(fault);
}

void SimulatedInstrument::clear_faults()
{
    const std::lock_guard lock(_impl->mutex);
    _impl->faults.clear();
    // This flag is kept outside the fault table, so clearing the table alone would leave a read
    // failure armed.
    _impl->read_failure_armed = false;
}

std::vector<protocol::Bytes> SimulatedInstrument::received_frames() const
{
    const std::lock_guard lock(_impl->mutex);
    std::vector<protocol::Bytes> frames;
    frames.reserve(_impl->frames.size());
    for (const FrameLogEntry& entry : _impl->frames)
        frames.push_back(entry.frame);
    return frames;
}

std::vector<FrameLogEntry> SimulatedInstrument::frame_log() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->frames;
}

int SimulatedInstrument::requests() const
{
    const std::lock_guard lock(_impl->mutex);
    return static_cast<int>(_impl->frames.size());
}

bool SimulatedInstrument::exchanges_never_overlapped() const
{
    const std::lock_guard lock(_impl->mutex);
    // One frame that arrived with unread reports is enough to fail. An empty log gives true, so a
    // test should also check that requests were made.
    for (const FrameLogEntry& entry : _impl->frames) {
        if (entry.unread_reports != 0)
            return false;
    }
    return true;
}

std::vector<protocol::Bytes> SimulatedInstrument::written_reports() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->written;
}

std::vector<std::string> SimulatedInstrument::opened_paths() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->opened;
}

std::vector<std::string> SimulatedInstrument::interface_paths() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->paths();
}

int SimulatedInstrument::open_handles() const
{
    const std::lock_guard lock(_impl->mutex);
    return _impl->handles_open;
}

std::size_t SimulatedInstrument::queued_reports() const
{
    const std::lock_guard lock(_impl->mutex);
    // Held reports belong to a late reply and are not in the input queue yet, but they are unread
    // all the same: 2 queued and 3 held give 5.
    return _impl->input.size() + _impl->held.size();
}

void SimulatedInstrument::clear_log()
{
    const std::lock_guard lock(_impl->mutex);
    // Only the logs are emptied. Queued reports, faults and open handles stay, so a reply left
    // unread before this call can still count as an overlap for the next frame.
    _impl->frames.clear();
    _impl->written.clear();
    _impl->opened.clear();
}

std::shared_ptr<comm::HidBackend> SimulatedInstrument::backend()
{
    // Each call makes a new backend that shares this meter and its Impl, so handles opened through
    // different backends see the same queue and faults.
    return std::make_shared<SimBackend>(shared_from_this(), *_impl);
}

} // namespace vx::sim
