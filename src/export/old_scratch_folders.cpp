#include "export/old_scratch_folders.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace vx::exports {
namespace fs = std::filesystem;

namespace {

bool is_old_scratch_name(std::string_view name)
{
    constexpr std::string_view PREFIX = "vantrollix-";
    if (!name.starts_with(PREFIX) || name.size() == PREFIX.size() || name.size() > PREFIX.size() + 12) {
        return false;
    }
    name.remove_prefix(PREFIX.size());
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void remove_old_scratch_folders(const fs::path& folder, std::chrono::minutes age)
{
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) {
        return;
    }
    const auto now = std::chrono::system_clock::now();
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        // lstat: a link of that name is someone else's doing and is left alone.
        if (!is_old_scratch_name(name) || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        const auto changed = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
        if (now - changed < age) {
            continue;
        }
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored); // follows no link inside
    }
}

void remove_old_scratch_folders()
{
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (!ec) {
        remove_old_scratch_folders(temporary);
    }
}

} // namespace vx::exports
