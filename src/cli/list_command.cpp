// vantrollix-cli list: every meter plugged in, one line each: path, serial number, family and
// firmware, separated by tabs. No meter is no error: the list is then empty.
#include "cli/cli_failure.h"
#include "cli/command_context.h"
#include "cli/meter_connection.h"
#include "records/identification.h"
#include "records/texts.h"

#include <string>

#include <unistd.h>

namespace vx::cli {
namespace {

struct MeterLine {
    std::string serial = "?";
    std::string family = "?";
    std::string firmware = "?";
    std::string note;
};

MeterLine look_at(const CommandContext& context, const std::string& path)
{
    MeterLine line;
    meter::MeterConnection meter(only_path(context.backend, path), context.tables.models);
    try {
        open_meter(meter);
    } catch (const CliFailure& failure) {
        if (failure.status() == EXIT_NO_METER) {
            throw; // held by another program: the list says so and stops
        }
        line.note = failure.what();
        return line;
    }
    protocol::Identity identity;
    try {
        identity = meter.device().identity();
    } catch (const std::exception& failure) {
        line.note = std::string(records::text(&records::Texts::key_info_failure, context.options.language)) + " (" +
                    failure_chain(failure) + ")";
        return line;
    }
    line.serial = std::to_string(identity.serial_number);
    line.firmware = records::firmware_text(identity.firmware);
    try {
        line.family = std::to_string(records::resolve_family(identity, context.tables.models).ui_index);
    } catch (const records::InitializationError& refused) {
        line.note = records::text(refused.message(), context.options.language);
    }
    return line;
}

} // namespace

int run_list(const CommandContext& context)
{
    const std::vector<std::string> paths = meter_paths(*context.backend);
    if (::isatty(::fileno(context.out)) && !paths.empty()) {
        std::fprintf(context.out, "PATH\tSERIAL\tFAMILY\tFIRMWARE\n");
    }
    for (const std::string& path : paths) {
        const MeterLine line = look_at(context, path);
        std::fprintf(context.out, "%s\t%s\t%s\t%s%s%s\n", path.c_str(), line.serial.c_str(), line.family.c_str(),
                     line.firmware.c_str(), line.note.empty() ? "" : "\t", line.note.c_str());
    }
    if (paths.empty() && !context.options.quiet) {
        std::fprintf(context.err, "no meter found\n");
    }
    return EXIT_DONE;
}

} // namespace vx::cli
