#pragma once
// The program's own options, answered before any window or display is needed.
#include <optional>
#include <string>

namespace vx::app {

// `--help` and `--version` print their answer and give the exit status; a wrong option prints
// why and gives 2. Anything else (Qt's own options included) is left for the window: nullopt.
std::optional<int> answer_command_line(int argc, char** argv, const std::string& hid_library);

} // namespace vx::app
