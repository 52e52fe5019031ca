#include "cli/commands.h"

#include "cli/command_context.h"

#include <array>
#include <string>

namespace vx::cli {

int run_list(const CommandContext& context);
int run_info(const CommandContext& context);
int run_download(const CommandContext& context);
int run_library(const CommandContext& context);

namespace {

constexpr std::array COMMANDS{
    CommandRow{"list", "list", "the meters that are plugged in: path, serial number, family, firmware", false,
               &run_list},
    CommandRow{"info", "info", "identify the meter as the window does: family, firmware, mode, units", false,
               &run_info},
    CommandRow{"download", "download -o FILE", "read every stored record and write them to FILE; the read is kept in "
               "the measurement library too (unless --no-library)", true, &run_download},
    CommandRow{"library", "library ACTION", "the records kept in the measurement library (the actions below)", false,
               &run_library},
};

std::string names_of_commands()
{
    std::string names;
    for (std::size_t i = 0; i < COMMANDS.size(); ++i) {
        if (i > 0)
            names += i + 1 == COMMANDS.size() ? " or " : ", ";
        names += COMMANDS[i].name;
    }
    return names;
}

} // namespace

std::span<const CommandRow> commands()
{
    return COMMANDS;
}

const CommandRow* find_command(std::string_view name)
{
    for (const CommandRow& row : COMMANDS)
        if (row.name == name)
            return &row;
    return nullptr;
}

std::string_view command_names()
{
    static const std::string names = names_of_commands();
    return names;
}

} // namespace vx::cli
