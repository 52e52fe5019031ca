#pragma once
// The HID seam with a stopwatch: passes everything to the simulated meter's backend and notes
// when the host took the last input report, which is when the read's last reply had arrived.
#include "comm/hid_backend.h"

#include <atomic>
#include <memory>

namespace vx::bench {

struct WireLog {
    std::atomic<double> last_report_ms{0}; // on now_ms()'s clock
    std::atomic<long long> reports{0};
};

class StampingBackend final : public comm::HidBackend {
public:
    explicit StampingBackend(std::shared_ptr<comm::HidBackend> inner) : _inner(std::move(inner)) {}
    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) override
    {
        return _inner->enumerate(vid, pid);
    }
    std::unique_ptr<comm::HidDevice> open(const std::string& path) override;
    WireLog& log() { return _log; }

private:
    std::shared_ptr<comm::HidBackend> _inner;
    WireLog _log;
};

} // namespace vx::bench
