#pragma once
// The meter as the command line reaches it: the same transport and device as the window, opened
// once for a command and closed when the command ends.
#include "comm/hid_backend.h"
#include "comm/linker_usb.h"
#include "core/spectral_device.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::cli {

class MeterConnection {
public:
    explicit MeterConnection(std::shared_ptr<comm::HidBackend> backend);

    // Throws CliFailure: no meter (EXIT_NO_METER), held by another program (EXIT_NO_METER), or
    // refused by the system (EXIT_COMMUNICATION).
    void open();
    core::SpectralDevice& device() { return _device; }

private:
    comm::LinkerUSB _link;
    core::SpectralDevice _device;
};

// The paths of the meters plugged in; throws CliFailure (EXIT_COMMUNICATION) when the system
// cannot enumerate them.
std::vector<std::string> meter_paths(comm::HidBackend& backend);

// `backend` narrowed to the meter at `path`, so that the transport opens that one.
std::shared_ptr<comm::HidBackend> only_path(std::shared_ptr<comm::HidBackend> backend, std::string path);

} // namespace vx::cli
