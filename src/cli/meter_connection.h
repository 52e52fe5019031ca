#pragma once
// The meter as the command line reaches it: the same transport and device as the window, opened
// once for a command and closed when the command ends.
#include "comm/hid_backend.h"
#include "comm/linker_usb.h"
#include "config/tables.h"
#include "core/spectral_device.h"
#include "records/identification.h"
#include "records/language.h"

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

// The open meter identified as the window identifies it; throws CliFailure with the window's
// text for a refusal (EXIT_REFUSED) or a failed query (EXIT_COMMUNICATION).
records::Identification identify(MeterConnection& meter, const config::ModelTable& models, records::Language language);

// The paths of the meters plugged in; throws CliFailure (EXIT_COMMUNICATION) when the system
// cannot enumerate them.
std::vector<std::string> meter_paths(comm::HidBackend& backend);

// `backend` narrowed to the meter at `path`, so that the transport opens that one.
std::shared_ptr<comm::HidBackend> only_path(std::shared_ptr<comm::HidBackend> backend, std::string path);

} // namespace vx::cli
