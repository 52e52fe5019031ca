#pragma once
// The command line: a command (list, info, download, library) and its options, anywhere in any
// order.
#include "cli/commands.h"
#include "export/formats.h"
#include "library/library.h"
#include "records/language.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::cli {

// What "library" does with the records kept in the measurement library.
enum class LibraryAction { none, list, show, export_records, tag, remove, check, stats, import, backup };

struct CliOptions {
    const CommandRow* command = nullptr;     // none given yet
    std::filesystem::path output;           // download: the file to write
    const exports::ExportFormat* format = &exports::default_format();
    records::Language language = records::FIRST_LANGUAGE;
    bool spectrum = false;                  // download: the spectral table instead of the records
    bool metrics = false;                   // download: each spectrum's colour figures too
    std::optional<double> photoperiod_h;    // download --metrics: hours of light a day, for the DLI
    std::optional<int> simulate;            // the simulated meter of this family instead of USB
    bool quiet = false;
    std::optional<std::string> library;     // --library: a file or a postgresql:// address
    bool no_library = false;                // download: keep the read out of the library
    LibraryAction library_action = LibraryAction::none;
    std::vector<std::string> operands;      // library: record ids, a tag, a file
    library::RecordFilter filter;           // library: --meter, --since, --until, --name, --tag
    bool remove = false;                    // library tag: take the tag away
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
