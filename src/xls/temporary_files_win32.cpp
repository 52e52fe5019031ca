#include "xls/temporary_files_win32.h"

#include "xls/temporary_files.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string_view>
#include <system_error>

namespace vx::xls::win32 {

void remove_stale_temporaries(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(L".") : folder, error);
    const auto now = fs::file_time_type::clock::now();
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::u8string name = entry.path().filename().u8string();
        if (!is_temporary_name(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()))) {
            continue;
        }
        std::error_code ignored;
        if (entry.is_symlink(ignored) || !entry.is_regular_file(ignored)) {
            continue;
        }
        const auto written = entry.last_write_time(ignored);
        if (ignored || now - written < STALE_TEMPORARY_AGE) {
            continue;
        }
        // Fails for a file another save holds open; it stays, as it should.
        DeleteFileW(entry.path().c_str());
    }
}

} // namespace vx::xls::win32
