#pragma once
// The three tables shipped with the program, read from INI files once at start-up:
// model table (meterno), unit catalogue (unitno) and probe table (probeno).
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::config {

struct Unit {
    long long number = 0;
    std::string name; // UTF-8, may be empty
    int decimals = 0;
    bool operator==(const Unit&) const = default;
};

// Sorted by number; looked up by position, a unit number being the position.
using UnitCatalogue = std::vector<Unit>;

struct ModelEntry {
    int ui_index = 0;
    long long min_firmware = 0; // version x 100
    bool operator==(const ModelEntry&) const = default;
};
using ModelTable = std::map<long long, ModelEntry>; // meter number -> entry
using ProbeTable = std::map<std::string, std::string>; // upper-case 8-hex key -> probe name

// A table file that cannot be loaded: it breaks the INI rules, lacks a required key or holds
// a non-integer where an integer is required. what() reads "<file>:<line>: <reason>".
class ConfigError : public std::runtime_error {
public:
    ConfigError(std::filesystem::path file, std::optional<int> line, std::string reason);
    const std::filesystem::path& file() const { return _file; }
    std::optional<int> line() const { return _line; }
    const std::string& reason() const { return _reason; }

private:
    std::filesystem::path _file;
    std::optional<int> _line;
    std::string _reason;
};

// The directory of the running executable, symbolic links resolved.
std::filesystem::path application_dir();
// Where config/, image/ and ui/ live: <app>/resources in a build tree, <app>/../share/vantrollix
// in an installed tree, else the application directory itself.
std::filesystem::path resource_dir();
// The file `name` is read from: a regular file beside the executable wins over config/<name>.
std::filesystem::path config_file(const std::string& name);

// The same rules for a given application directory (used by the functions above and by tests).
std::filesystem::path resource_dir(const std::filesystem::path& app_dir);
std::filesystem::path config_file(const std::string& name, const std::filesystem::path& app_dir);

// A missing or unreadable file yields an empty table without error. A folder, pipe, device
// or link to one at the path, a file over 1 MiB or a line over 4 KiB throws ConfigError.
UnitCatalogue load_units();
ModelTable load_models();
ProbeTable load_probes();

UnitCatalogue load_units(const std::filesystem::path& file);
ModelTable load_models(const std::filesystem::path& file);
ProbeTable load_probes(const std::filesystem::path& file);

} // namespace vx::config
