#include "cli/run_cli.h"

#include "cli/cli_failure.h"
#include "cli/command_context.h"
#include "cli/interrupt_watch.h"

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace vx::cli {
namespace {

constexpr const char* PROGRAM = "vantrollix-cli";

// A table that cannot be loaded is reported and replaced by an empty one, as the window does:
// meters then identify by their own codes, and units show as unknown.
template <typename Table>
Table load_or_empty(Table (*load)(), bool quiet)
{
    try {
        return load();
    } catch (const config::ConfigError& error) {
        if (!quiet) {
            std::fprintf(stderr, "%s: warning: %s\n", PROGRAM, error.what());
        }
        return Table{};
    }
}

int run_command(const CliOptions& options, const MeterSources& sources)
{
    const Tables tables{load_or_empty(&config::load_models, options.quiet), load_or_empty(&config::load_units, options.quiet),
                        load_or_empty(&config::load_probes, options.quiet)};
    if (tables.units.empty() && !options.quiet) {
        // Missing or empty alike: without it every value comes out unrounded and every unit unknown.
        std::fprintf(stderr, "%s: warning: %s holds no units: values are written unrounded and units as (?)\n",
                     PROGRAM, (config::resource_dir() / "config" / "unitno").string().c_str());
    }
    // Before the library makes its plainer application object.
    if (options.format->prepare) {
        options.format->prepare();
    }
    // The library's commands never reach a meter.
    const bool meter = options.command->name != "library";
    const CommandContext context{options,
                                 !meter                ? nullptr
                                 : options.simulate    ? sources.simulated(*options.simulate)
                                                       : sources.usb(),
                                 tables,
                                 stdout,
                                 stderr,
                                 ::isatty(STDERR_FILENO) == 1};
    return options.command->run(context);
}

} // namespace

int run_cli(const std::vector<std::string>& arguments, const MeterSources& sources)
{
    CliOptions options;
    try {
        options = parse_options(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", PROGRAM, error.what(), PROGRAM);
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(usage_text().c_str(), stdout);
        return EXIT_DONE;
    }
    if (options.version) {
        std::printf("%s %s\n", PROGRAM, VX_VERSION);
        return EXIT_DONE;
    }
    const InterruptWatch interrupts;
    try {
        const int status = run_command(options, sources);
        std::fflush(stdout);
        return status;
    } catch (const CliFailure& failure) {
        std::fflush(stdout);
        if (failure.status() != EXIT_INTERRUPTED || !options.quiet) {
            std::fprintf(stderr, "%s: %s\n", PROGRAM, failure.what());
        }
        return failure.status();
    } catch (const std::exception& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", PROGRAM, failure_chain(failure).c_str());
        return EXIT_COMMUNICATION;
    }
}

} // namespace vx::cli
