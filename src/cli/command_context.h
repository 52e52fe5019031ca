#pragma once
// What every command works with: its options, the meter's backend, the configuration tables and
// the two output streams.
#include "cli/cli_options.h"
#include "comm/hid_backend.h"
#include "config/tables.h"

#include <cstdio>
#include <memory>

namespace vx::cli {

struct Tables {
    config::ModelTable models;
    config::UnitCatalogue units;
    config::ProbeTable probes;
};

struct CommandContext {
    const CliOptions& options;
    std::shared_ptr<comm::HidBackend> backend;
    const Tables& tables;
    std::FILE* out; // results: the meters, the identification
    std::FILE* err; // progress, the summary and failures
    bool err_is_terminal = false;
};

} // namespace vx::cli
