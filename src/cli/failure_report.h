#pragma once
// Failures of the meter and of the file as the command line reports them: the window's texts in
// the chosen language, the technical cause in parentheses, and the exit status.
#include "cli/cli_failure.h"
#include "records/language.h"

#include <exception>

namespace vx::cli {

// Opening the meter: none found (2), held by another program (2), refused by the system (4).
[[noreturn]] void report_open_failure(const std::exception& failure);

// Identifying the meter: a model, firmware or mode it does not serve (3), a failed query (4).
[[noreturn]] void report_identification_failure(const std::exception_ptr& failure, records::Language language);

// The read: a failed stage with its text (4), a mode without a layout (3), Ctrl-C (130).
[[noreturn]] void report_read_failure(const std::exception_ptr& failure, records::Language language);

} // namespace vx::cli
