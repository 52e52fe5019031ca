#include "comm/linker_usb.h"

#include "protocol/bytes.h"
#include "protocol/frame.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

namespace vx::comm {
namespace {

Q_LOGGING_CATEGORY(linker_log, "comm.linker_usb")

using Clock = std::chrono::steady_clock;

// hidapi waits at most this long per report, so deadlines are checked at least this often.
constexpr int REPORT_WAIT_MS = 50;
// A drain discards at most this many queued reports; anything beyond stays queued.
constexpr int DRAIN_MAX_REPORTS = 32;

// Whole milliseconds left until `deadline`, fraction dropped (negative once it has passed).
long long whole_ms_left(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// Milliseconds for one report wait: what is left of the deadline, rounded up, at most 50.
int report_wait_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, REPORT_WAIT_MS));
}

Clock::time_point deadline_after(int timeout_ms)
{
    return Clock::now() + std::chrono::milliseconds(timeout_ms);
}

// The failure text with every cause appended, for the close log.
std::string describe_chain(const std::exception_ptr& failure)
{
    std::string text;
    std::exception_ptr link = failure;
    for (int depth = 0; link && depth < 16; ++depth) {
        if (!text.empty())
            text += " <- ";
        text += message_of(link);
        try {
            std::rethrow_exception(link);
        } catch (const std::exception& e) {
            link = cause_of(e);
        } catch (...) {
            link = nullptr;
        }
    }
    return text;
}

} // namespace

LinkerUSB::LinkerUSB(std::shared_ptr<HidBackend> backend) : _backend(std::move(backend)) {}

LinkerUSB::~LinkerUSB()
{
    close();
}

bool LinkerUSB::device_present() const
{
    try {
        return !_backend->enumerate(VID, PID).empty();
    } catch (...) {
        throw_wrapping(CommunicationError("HID enumeration failed"));
    }
}

void LinkerUSB::open()
{
    try {
        // A handle still held is released first, so two handles never coexist.
        if (_has_device.load())
            close();
        const auto paths = _backend->enumerate(VID, PID);
        if (paths.empty())
            throw CommunicationError("HID instrument not found");
        // The instrument's protocol lives on its last interface.
        auto device = _backend->open(paths.back());
        if (!device)
            throw HidFailure("HID library returned no handle for " + paths.back());
        device->set_nonblocking(true);

        // Installed under the lock: a worker may be about to start an exchange right now.
        std::scoped_lock guard(_lock);
        _device = std::move(device);
        _pending.clear();
        _has_device.store(true);
        _disconnected.store(false);
    } catch (...) {
        close();
        throw_wrapping(CommunicationError("HID 2047:0301 open failed"));
    }
}

void LinkerUSB::close() noexcept
{
    std::scoped_lock guard(_lock);
    if (_device) {
        try {
            _device->close();
        } catch (...) {
            try {
                qCCritical(linker_log).noquote()
                    << "HID close failed:" << QString::fromStdString(describe_chain(std::current_exception()));
            } catch (...) {
                // Logging must never turn a close into a failure.
            }
        }
    }
    _device.reset();
    _has_device.store(false);
    _pending.clear();
    _disconnected.store(true);
}

bool LinkerUSB::connected() const
{
    return _has_device.load() && !_disconnected.load();
}

void LinkerUSB::_drain()
{
    std::scoped_lock guard(_lock);
    _pending.clear();
    try {
        if (!_device)
            throw CommunicationError("no open HID handle");
        std::array<std::uint8_t, REPORT_SIZE> report{};
        for (int i = 0; i < DRAIN_MAX_REPORTS; ++i) {
            const int got = _device->read(report, 0);
            if (got < 0)
                throw HidFailure(_device->last_error());
            if (got == 0)
                break;
        }
    } catch (...) {
        _disconnected.store(true);
        throw_wrapping(CommunicationError("HID input drain failed"));
    }
}

void LinkerUSB::write(protocol::ByteView data)
{
    std::scoped_lock guard(_lock);
    if (!connected())
        throw CommunicationError("device is disconnected");
    try {
        for (std::size_t offset = 0; offset < data.size(); offset += CHUNK_SIZE) {
            const auto piece = data.subspan(offset, std::min(CHUNK_SIZE, data.size() - offset));
            // Always the full report: Windows pads short writes and reports the padded length.
            std::array<std::uint8_t, REPORT_SIZE> report{};
            report[0] = REPORT_ID;
            report[1] = static_cast<std::uint8_t>(piece.size());
            std::copy(piece.begin(), piece.end(), report.begin() + 2);
            const int written = _device->write(report);
            if (written < 0)
                throw HidFailure(_device->last_error());
            if (written == 0)
                throw HidFailure("no bytes written");
        }
    } catch (...) {
        _disconnected.store(true);
        throw_wrapping(CommunicationError("HID write failed"));
    }
}

Bytes LinkerUSB::_next_report(int timeout_ms)
{
    std::scoped_lock guard(_lock);
    const auto deadline = deadline_after(timeout_ms);
    std::array<std::uint8_t, REPORT_SIZE> report{};
    while (Clock::now() < deadline) {
        int got = 0;
        try {
            if (!_device)
                throw CommunicationError("no open HID handle");
            got = _device->read(report, report_wait_ms(deadline));
            if (got < 0)
                throw HidFailure(_device->last_error());
        } catch (...) {
            _disconnected.store(true);
            throw_wrapping(CommunicationError("HID read failed"));
        }
        if (got < 2 || report[0] != REPORT_ID)
            continue; // nothing read, or another report: keep waiting
        const std::size_t length = report[1];
        if (length > CHUNK_SIZE || static_cast<std::size_t>(got) < length + 2)
            continue; // malformed report: dropped without notice
        return Bytes(report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    }
    throw CommunicationError("HID read timeout");
}

Bytes LinkerUSB::read(std::size_t size, int timeout_ms)
{
    std::scoped_lock guard(_lock);
    const auto deadline = deadline_after(timeout_ms);
    while (_pending.size() < size) {
        const long long left = std::max<long long>(whole_ms_left(deadline), 1);
        if (left <= 1 && Clock::now() >= deadline) {
            throw CommunicationError("HID read timeout (" + std::to_string(_pending.size()) + "/" +
                                     std::to_string(size) + ")");
        }
        const Bytes payload = _next_report(static_cast<int>(left));
        _pending.insert(_pending.end(), payload.begin(), payload.end());
        // Resync on the lead byte: a late tail of an earlier reply is not ours.
        if (!_pending.empty() && _pending.front() != protocol::LEAD_BYTE) {
            const auto lead = std::find(_pending.begin(), _pending.end(), protocol::LEAD_BYTE);
            _pending.erase(_pending.begin(), lead);
        }
    }
    const auto end = _pending.begin() + static_cast<std::ptrdiff_t>(size);
    Bytes reply(_pending.begin(), end);
    _pending.erase(_pending.begin(), end);
    return reply;
}

Bytes LinkerUSB::exchange(const Bytes& command, std::size_t size, int timeout_ms,
                          std::optional<std::uint8_t> function)
{
    std::scoped_lock guard(_lock);
    _drain();
    write(command);
    Bytes reply = read(size, timeout_ms);
    protocol::verify(reply, size, function);
    return reply;
}

} // namespace vx::comm
