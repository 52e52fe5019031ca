#include "cli/meter_connection.h"

#include "cli/cli_failure.h"
#include "cli/failure_report.h"

namespace vx::cli {
namespace {

class OnePathBackend : public comm::HidBackend {
public:
    OnePathBackend(std::shared_ptr<comm::HidBackend> inner, std::string path)
        : _inner(std::move(inner)), _path(std::move(path))
    {
    }

    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) override
    {
        for (const std::string& path : _inner->enumerate(vid, pid)) {
            if (path == _path) {
                return {path};
            }
        }
        return {};
    }
    std::unique_ptr<comm::HidDevice> open(const std::string& path) override { return _inner->open(path); }

private:
    std::shared_ptr<comm::HidBackend> _inner;
    std::string _path;
};

} // namespace

void open_meter(meter::MeterConnection& meter)
{
    bool present = false;
    try {
        present = meter.transport().device_present();
    } catch (const std::exception& failure) {
        throw CliFailure(EXIT_COMMUNICATION, "cannot look for meters (" + failure_chain(failure) + ")");
    }
    if (!present) {
        throw CliFailure(EXIT_NO_METER, "no meter found");
    }
    try {
        meter.transport().open();
    } catch (const std::exception& failure) {
        report_open_failure(failure);
    }
}

const records::Identification& identify(meter::MeterConnection& meter, records::Language language)
{
    try {
        return meter.identify();
    } catch (...) {
        report_identification_failure(std::current_exception(), language);
    }
}

std::vector<std::string> meter_paths(comm::HidBackend& backend)
{
    try {
        return backend.enumerate(comm::LinkerUSB::VID, comm::LinkerUSB::PID);
    } catch (const std::exception& failure) {
        throw CliFailure(EXIT_COMMUNICATION, "cannot look for meters (" + failure_chain(failure) + ")");
    }
}

std::shared_ptr<comm::HidBackend> only_path(std::shared_ptr<comm::HidBackend> backend, std::string path)
{
    return std::make_shared<OnePathBackend>(std::move(backend), std::move(path));
}

} // namespace vx::cli
