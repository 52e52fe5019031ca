#pragma once
// The command line's commands, one row each: its word, how --help shows it, whether it writes a
// file (and so takes -o, --format, --spectrum and --metrics), and what runs it. A new command is
// a new row and the file that runs it.
#include <span>
#include <string_view>

namespace vx::cli {

struct CommandContext;

struct CommandRow {
    std::string_view name;
    std::string_view usage;   // the command as --help shows it: "download -o FILE"
    std::string_view summary; // what it does, one line of --help
    bool writes_file;
    int (*run)(const CommandContext& context); // the exit status, or throws CliFailure
};

std::span<const CommandRow> commands();
// The row of `name`, or null.
const CommandRow* find_command(std::string_view name);
// "list, info or download", for the refusals that name them.
std::string_view command_names();

} // namespace vx::cli
