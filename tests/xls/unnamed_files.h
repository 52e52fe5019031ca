#pragma once
// Whether a folder's file system can make files without a name (O_TMPFILE), which decides how a
// save writes its temporary there.
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace vx::xls::test {

inline bool has_unnamed_files(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace vx::xls::test
