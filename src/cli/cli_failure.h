#pragma once
// A command that cannot go on: what to tell the user and the exit status that says it to a script.
#include "cli/exit_status.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace vx::cli {

class CliFailure : public std::runtime_error {
public:
    CliFailure(ExitStatus status, const std::string& message) : std::runtime_error(message), _status(status) {}
    ExitStatus status() const { return _status; }

private:
    ExitStatus _status;
};

// "what: cause: cause's cause", for the technical detail behind a user's message.
std::string failure_chain(const std::exception& failure);

} // namespace vx::cli
