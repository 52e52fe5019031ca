#pragma once
// A bare host for tests: one handle on the simulated meter, raw reports in and out.
#include "sim/simulated_instrument.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vx::sim::test_support {

using protocol::Bytes;

inline Bytes report_of(const Bytes& payload)
{
    Bytes report(64, 0);
    report[0] = 63;
    report[1] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), report.begin() + 2);
    return report;
}

class RawLink {
public:
    explicit RawLink(const std::shared_ptr<SimulatedInstrument>& meter, int interface_index = -1)
        : _backend(meter->backend())
    {
        const auto paths = _backend->enumerate(0x2047, 0x0301);
        const auto index = interface_index < 0 ? paths.size() - 1 : static_cast<std::size_t>(interface_index);
        _device = _backend->open(paths.at(index));
    }

    comm::HidDevice& device() { return *_device; }

    int send(const Bytes& frame) { return _device->write(report_of(frame)); }

    // One report as read, or empty on time-out; -1 from the handle gives {0xEE}.
    Bytes next_report(int timeout_ms)
    {
        Bytes buffer(64, 0);
        const int n = _device->read(buffer, timeout_ms);
        if (n < 0)
            return Bytes{0xEE};
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }

    // Every report that arrives until none comes for `quiet_ms`.
    std::vector<Bytes> reports(int quiet_ms = 30)
    {
        std::vector<Bytes> all;
        for (Bytes report = next_report(quiet_ms); !report.empty(); report = next_report(quiet_ms))
            all.push_back(report);
        return all;
    }

    // The joined payloads of the valid reports that arrive until none comes for `quiet_ms`.
    Bytes reply(int quiet_ms = 30)
    {
        Bytes stream;
        for (const Bytes& report : reports(quiet_ms)) {
            if (report.size() >= 2 && report[0] == 63 && report[1] <= 62 && report.size() >= report[1] + 2u)
                stream.insert(stream.end(), report.begin() + 2, report.begin() + 2 + report[1]);
        }
        return stream;
    }

    Bytes exchange(const Bytes& frame, int quiet_ms = 30)
    {
        send(frame);
        return reply(quiet_ms);
    }

private:
    std::shared_ptr<comm::HidBackend> _backend;
    std::unique_ptr<comm::HidDevice> _device;
};

inline std::shared_ptr<SimulatedInstrument> fast(std::shared_ptr<SimulatedInstrument> meter)
{
    meter->set_report_delay(std::chrono::microseconds{0});
    return meter;
}

} // namespace vx::sim::test_support
