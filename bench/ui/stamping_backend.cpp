#include "bench/ui/stamping_backend.h"

#include "bench/ui/gui_probe.h"

namespace vx::bench {
namespace {

class StampingDevice final : public comm::HidDevice {
public:
    StampingDevice(std::unique_ptr<comm::HidDevice> inner, WireLog& log) : _inner(std::move(inner)), _log(log) {}
    void set_nonblocking(bool nonblocking) override { _inner->set_nonblocking(nonblocking); }
    int read(std::span<std::uint8_t> buffer, int timeout_ms) override
    {
        const int n = _inner->read(buffer, timeout_ms);
        if (n > 0) {
            _log.last_report_ms = now_ms();
            ++_log.reports;
        }
        return n;
    }
    int write(std::span<const std::uint8_t> report) override { return _inner->write(report); }
    void close() override { _inner->close(); }
    std::string last_error() const override { return _inner->last_error(); }

private:
    std::unique_ptr<comm::HidDevice> _inner;
    WireLog& _log;
};

} // namespace

std::unique_ptr<comm::HidDevice> StampingBackend::open(const std::string& path)
{
    return std::make_unique<StampingDevice>(_inner->open(path), _log);
}

} // namespace vx::bench
