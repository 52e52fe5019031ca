#pragma once
// The command line's whole run: options, the configuration tables, the command, and the exit
// status. The composition root (main) says where the meter is reached.
#include "comm/hid_backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::cli {

struct MeterSources {
    // The meter on USB, behind the meter lock.
    std::function<std::shared_ptr<comm::HidBackend>()> usb;
    // A simulated meter of the family (--simulate).
    std::function<std::shared_ptr<comm::HidBackend>(int family)> simulated;
};

// `arguments` without the program name. Writes to standard output and standard error.
int run_cli(const std::vector<std::string>& arguments, const MeterSources& sources);

} // namespace vx::cli
