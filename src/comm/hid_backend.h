#pragma once
// The narrow seam between LinkerUSB and the HID library: the six operations the transport
// needs. One implementation calls hidapi; the simulated instrument is another.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::comm {

// A failure reported by the HID library, with the library's own text.
class HidFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One open HID interface.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    virtual void set_nonblocking(bool nonblocking) = 0; // throws HidFailure
    // Reads one input report into `buffer`, waiting at most `timeout_ms` (0: do not wait).
    // Returns the byte count, 0 on time-out, -1 on failure.
    virtual int read(std::span<std::uint8_t> buffer, int timeout_ms) = 0;
    // Writes one output report (report id first). Returns bytes written, -1 on failure.
    virtual int write(std::span<const std::uint8_t> report) = 0;
    virtual void close() = 0; // throws HidFailure when the handle cannot be released
    virtual std::string last_error() const = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Paths of the interfaces with this vendor and product id, in enumeration order.
    virtual std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) = 0; // throws HidFailure
    virtual std::unique_ptr<HidDevice> open(const std::string& path) = 0;                // throws HidFailure
};

// The backend that talks to real hardware through hidapi.
std::shared_ptr<HidBackend> make_hidapi_backend();

} // namespace vx::comm
