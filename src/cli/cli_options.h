#pragma once
// The command line: a command (list, info, download) and its options, anywhere in any order.
#include "cli/commands.h"
#include "export/file_format.h"
#include "records/language.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::cli {

struct CliOptions {
    const CommandRow* command = nullptr;     // none given yet
    std::filesystem::path output;           // download: the file to write
    exports::FileFormat format = exports::FileFormat::xls;
    records::Language language = records::FIRST_LANGUAGE;
    bool spectrum = false;                  // download: the spectral table instead of the records
    bool metrics = false;                   // download: each spectrum's colour figures too (CSV, JSON)
    std::optional<int> simulate;            // the simulated meter of this family instead of USB
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// A command line that cannot be followed; what() says why, for the user.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The default family of --simulate without a number.
inline constexpr int DEFAULT_SIMULATED_FAMILY = 4;

// `arguments` without the program name. Throws UsageError.
CliOptions parse_options(const std::vector<std::string>& arguments);

// The text of --help.
std::string usage_text();

} // namespace vx::cli
