#pragma once
// LinkerUSB owns the one HID handle to the instrument and carries protocol frames over it in
// 64-byte reports: report id 63, payload length, up to 62 payload bytes, zero padding.
#include "comm/hid_backend.h"
#include "protocol/bytes.h"
#include "protocol/errors.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace vx::comm {

using protocol::Bytes;

// Transport failure (I/O kind). Keeps the lower failure as its nested cause.
class CommunicationError : public DeviceIoError {
public:
    using DeviceIoError::DeviceIoError;
};

class LinkerUSB {
public:
    static constexpr std::uint16_t VID = 0x2047;
    static constexpr std::uint16_t PID = 0x0301;
    static constexpr std::uint8_t REPORT_ID = 63;
    static constexpr std::size_t REPORT_SIZE = 64;
    static constexpr std::size_t CHUNK_SIZE = 62;

    explicit LinkerUSB(std::shared_ptr<HidBackend> backend);
    ~LinkerUSB();
    LinkerUSB(const LinkerUSB&) = delete;
    LinkerUSB& operator=(const LinkerUSB&) = delete;

    bool device_present() const; // throws CommunicationError "HID enumeration failed"
    void open();                  // throws CommunicationError "HID 2047:0301 open failed"
    void close() noexcept;
    bool connected() const;

    void write(protocol::ByteView data);
    Bytes read(std::size_t size, int timeout_ms = 6000);
    Bytes exchange(const Bytes& command, std::size_t size, int timeout_ms = 6000,
                   std::optional<std::uint8_t> function = std::nullopt);

    void _drain();
    Bytes _next_report(int timeout_ms);

private:
    std::shared_ptr<HidBackend> _backend;
    std::unique_ptr<HidDevice> _device;
    std::atomic<bool> _has_device{false};
    std::atomic<bool> _disconnected{true};
    Bytes _pending;
    mutable std::recursive_mutex _lock;
};

} // namespace vx::comm
