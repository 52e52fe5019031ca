#include "export/scratch_folder.h"

#include "export/export_error.h"

#include <random>
#include <string>
#include <system_error>

namespace vx::exports {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        throw ExportError("no temporary folder: " + ec.message());
    }
    std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = base / ("vantrollix-" + std::to_string(random() % 1000000000000ULL));
        // create_directory reports false for a name that is taken: never share someone's folder.
        if (fs::create_directory(candidate, ec) && !ec) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
            _path = candidate;
            return;
        }
    }
    throw ExportError("cannot make a temporary folder in " + base.string());
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

} // namespace vx::exports
