#include "sim/instrument_state.h"

#include "sim/meter_protocol.h"
#include "sim/wire.h"

#include <algorithm>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vx::sim {
namespace {

// A real meter's report wakes the reading thread by interrupt, on time; here its arrival is a
// timer, and Linux lets a timer run up to 50 us late by default. That slack, paid once per
// reply, would be a delay the wire does not have, so a thread that reads from the simulated
// meter asks for timers on time.
void wake_on_time()
{
#ifdef __linux__
    thread_local const bool asked = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)asked;
#endif
}

using protocol::Bytes;

constexpr std::uint16_t METER_VID = 0x2047;
constexpr std::uint16_t METER_PID = 0x0301;

// Reports a careless reader would take for part of a reply: each carries lead bytes.
Bytes foreign_report()
{
    Bytes report(wire::REPORT_SIZE, wire::LEAD);
    report[0] = 0x01; // another report id
    report[1] = 8;
    return report;
}

Bytes overlong_report()
{
    Bytes report(wire::REPORT_SIZE, wire::LEAD);
    report[0] = wire::REPORT_ID;
    report[1] = 63; // more than a report can carry
    return report;
}

Bytes short_report()
{
    return Bytes{wire::REPORT_ID, 20, wire::LEAD, 0x20, wire::LEAD, 0x41}; // says 20, holds 4
}

Bytes empty_report()
{
    Bytes report(wire::REPORT_SIZE, 0);
    report[0] = wire::REPORT_ID;
    return report;
}

} // namespace

std::vector<std::string> SimulatedInstrument::Impl::paths() const
{
    std::vector<std::string> list;
    for (int i = 0; i < interface_count; ++i)
        list.push_back("sim:hid#vid_2047&pid_0301&mi_0" + std::to_string(i));
    return list;
}

bool SimulatedInstrument::Impl::alive(const HandleState& handle) const
{
    return !handle.closed && handle.generation == generation && present;
}

std::vector<std::string> SimulatedInstrument::Impl::enumerate(std::uint16_t vid, std::uint16_t pid)
{
    const std::lock_guard lock(mutex);
    if (faults.fires(FaultKind::EnumerationFailure, RequestKind::Any))
        throw comm::HidFailure("simulated enumeration failure");
    if (!present || vid != METER_VID || pid != METER_PID)
        return {};
    return paths();
}

HandleState SimulatedInstrument::Impl::open(const std::string& path)
{
    const std::lock_guard lock(mutex);
    if (faults.fires(FaultKind::OpenFailure, RequestKind::Any))
        throw comm::HidFailure("simulated open failure");
    const std::vector<std::string> list = paths();
    if (!present || std::find(list.begin(), list.end(), path) == list.end())
        throw comm::HidFailure("no such device: " + path);
    HandleState handle;
    handle.path = path;
    handle.generation = generation;
    handle.answering = path == list.back();
    if (handle.answering)
        reset_link(); // a fresh handle starts with an empty input queue
    ++handles_open;
    opened.push_back(path);
    return handle;
}

void SimulatedInstrument::Impl::set_nonblocking(HandleState& handle)
{
    const std::lock_guard lock(mutex);
    if (handle.closed)
        throw comm::HidFailure("handle is closed");
    if (faults.fires(FaultKind::NonblockingFailure, RequestKind::Any))
        throw comm::HidFailure("simulated non-blocking failure");
}

int SimulatedInstrument::Impl::read(HandleState& handle, std::span<std::uint8_t> buffer, int timeout_ms)
{
    std::unique_lock lock(mutex);
    if (!alive(handle)) {
        handle.last_error = handle.closed ? "handle is closed" : "device unplugged";
        return -1;
    }
    if (handle.answering && read_failure_armed) {
        read_failure_armed = false;
        handle.last_error = "simulated read failure";
        return -1;
    }
    // A read that does not wait is how the host drains: a late reply has arrived by now.
    if (timeout_ms == 0 && handle.answering)
        release_held();

    wake_on_time();
    const bool forever = timeout_ms < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    for (;;) {
        if (!alive(handle)) {
            handle.last_error = handle.closed ? "handle is closed" : "device unplugged";
            return -1;
        }
        const Clock::time_point now = Clock::now();
        const bool has_input = handle.answering && !input.empty();
        if (has_input && input.front().ready_at <= now) {
            const Bytes report = std::move(input.front().bytes);
            input.pop_front();
            const std::size_t n = std::min(buffer.size(), report.size());
            std::copy_n(report.begin(), n, buffer.begin());
            return static_cast<int>(n);
        }
        if (!forever && now >= deadline)
            return 0;
        if (forever && !has_input)
            input_changed.wait(lock);
        else if (forever)
            input_changed.wait_until(lock, input.front().ready_at);
        else
            input_changed.wait_until(lock, has_input ? std::min(deadline, input.front().ready_at) : deadline);
    }
}

int SimulatedInstrument::Impl::write(HandleState& handle, std::span<const std::uint8_t> report)
{
    const std::lock_guard lock(mutex);
    if (!alive(handle)) {
        handle.last_error = handle.closed ? "handle is closed" : "device unplugged";
        return -1;
    }
    written.emplace_back(report.begin(), report.end());
    const int size = static_cast<int>(report.size());
    if (!handle.answering)
        return size;
    // What is not one of its reports the meter ignores.
    if (report.size() < 2 || report[0] != wire::REPORT_ID || report[1] > wire::CHUNK_SIZE
        || report.size() < std::size_t{report[1]} + 2)
        return size;

    Bytes stream = received;
    stream.insert(stream.end(), report.begin() + 2, report.begin() + 2 + report[1]);
    const std::vector<Bytes> frames_in_report = take_frames(stream);

    int result = size;
    for (const Bytes& frame : frames_in_report) {
        const RequestKind kind = classify(frame);
        if (faults.fires(FaultKind::WriteFailure, kind))
            result = -1;
        if (faults.fires(FaultKind::WriteZero, kind) && result > 0)
            result = 0;
    }
    if (result <= 0) {
        handle.last_error = "simulated write failure";
        return result; // the report never left the host
    }
    received = std::move(stream);
    for (const Bytes& frame : frames_in_report) {
        receive(frame);
        if (!present)
            break; // unplugged while taking this request
    }
    return size;
}

void SimulatedInstrument::Impl::close(HandleState& handle)
{
    const std::lock_guard lock(mutex);
    if (handle.closed)
        return;
    handle.closed = true;
    --handles_open;
    input_changed.notify_all();
    if (faults.fires(FaultKind::CloseFailure, RequestKind::Any))
        throw comm::HidFailure("simulated close failure");
}

std::string SimulatedInstrument::Impl::last_error(const HandleState& handle) const
{
    const std::lock_guard lock(mutex);
    return handle.last_error;
}

void SimulatedInstrument::Impl::receive(const Bytes& frame)
{
    const RequestKind kind = classify(frame);
    frames.push_back(FrameLogEntry{frame, kind, input.size() + held.size()});

    // Every fault sees every request once, so each keeps a true count whatever else fires.
    const bool unplug_now = faults.fires(FaultKind::Unplug, kind);
    const bool fail_next_read = faults.fires(FaultKind::ReadFailure, kind);
    const bool silent = faults.fires(FaultKind::NoReply, kind);
    const std::vector<Fault> patches = faults.fire(FaultKind::PatchByte, kind);
    const bool wrong_function = faults.fires(FaultKind::WrongFunction, kind);
    const bool bad_crc = faults.fires(FaultKind::BadCrc, kind);
    const bool partial = faults.fires(FaultKind::PartialReply, kind);
    const std::vector<Fault> strays = faults.fire(FaultKind::StrayBytes, kind);
    const bool foreign = faults.fires(FaultKind::ForeignReport, kind);
    const bool overlong = faults.fires(FaultKind::OverlongReport, kind);
    const bool too_short = faults.fires(FaultKind::ShortReport, kind);
    const bool zero_length = faults.fires(FaultKind::ZeroLengthReports, kind);
    const std::vector<Fault> late = faults.fire(FaultKind::LateReply, kind);

    if (unplug_now) {
        unplug();
        return;
    }
    if (fail_next_read)
        read_failure_armed = true;

    const auto count = count_override.value_or(static_cast<std::uint32_t>(records.size()));
    std::optional<Bytes> reply = answer(frame, MeterContent{identity, units, mode, records, count});
    if (!reply || silent)
        return;

    for (const Fault& patch : patches) {
        if (patch.offset < reply->size()) {
            (*reply)[patch.offset] = patch.value;
            wire::reseal(*reply);
        }
    }
    if (wrong_function) {
        (*reply)[1] ^= 0x01; // 0x40 <-> 0x41, 0x20 -> 0x21
        wire::reseal(*reply);
    }
    if (bad_crc)
        reply->back() ^= 0xFF;

    Bytes stream;
    for (const Fault& stray : strays)
        stream.insert(stream.end(), stray.stray.begin(), stray.stray.end());
    stream.insert(stream.end(), reply->begin(), reply->end());

    std::vector<Bytes> reports = wire::split_into_reports(stream);
    if (partial && reports.size() > 1)
        reports.resize(1);
    if (zero_length) {
        std::vector<Bytes> interleaved;
        for (Bytes& report : reports) {
            interleaved.push_back(empty_report());
            interleaved.push_back(std::move(report));
        }
        reports = std::move(interleaved);
    }
    std::vector<Bytes> invalid;
    if (foreign)
        invalid.push_back(foreign_report());
    if (overlong)
        invalid.push_back(overlong_report());
    if (too_short)
        invalid.push_back(short_report());
    reports.insert(reports.begin(), invalid.begin(), invalid.end());

    if (!late.empty()) {
        if (late.front().late_by.count() == 0) {
            held.insert(held.end(), reports.begin(), reports.end());
            return;
        }
        queue_reports(reports, Clock::now() + late.front().late_by);
        return;
    }
    queue_reports(reports, Clock::now());
}

void SimulatedInstrument::Impl::queue_reports(const std::vector<Bytes>& reports, Clock::time_point start)
{
    // One interrupt endpoint: a report follows the one before it, never overtakes it.
    Clock::time_point at = std::max(start, last_ready);
    for (const Bytes& report : reports) {
        at += report_delay;
        input.push_back(QueuedReport{report, at});
    }
    last_ready = at;
    input_changed.notify_all();
}

void SimulatedInstrument::Impl::release_held()
{
    if (held.empty())
        return;
    const Clock::time_point now = Clock::now();
    for (Bytes& report : held)
        input.push_back(QueuedReport{std::move(report), now});
    held.clear();
    last_ready = std::max(last_ready, now);
    input_changed.notify_all();
}

void SimulatedInstrument::Impl::unplug()
{
    present = false;
    ++generation;
    reset_link();
}

void SimulatedInstrument::Impl::reset_link()
{
    received.clear();
    input.clear();
    held.clear();
    read_failure_armed = false;
    input_changed.notify_all();
}

} // namespace vx::sim
