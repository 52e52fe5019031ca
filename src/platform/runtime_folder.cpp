#include "platform/runtime_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace vx::platform {
namespace fs = std::filesystem;
namespace {

constexpr mode_t OWNER_ONLY = 0700;

std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool usable(const fs::path& folder)
{
    return !folder.empty() && folder.is_absolute() && !why_not_private(folder);
}

// Our own folder under /tmp. Made by us with no permission for anyone else; when it was there
// already, it is used only if it passes the same checks as any other.
fs::path own_folder()
{
    const fs::path folder = fs::path("/tmp") / ("vantrollix-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), OWNER_ONLY) == 0) {
        // The umask can only have taken bits away; give the owner's back.
        ::chmod(folder.c_str(), OWNER_ONLY);
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " + std::strerror(errno));
    }
    if (const auto problem = why_not_private(folder)) {
        throw std::runtime_error(*problem);
    }
    return folder;
}

} // namespace

std::optional<std::string> why_not_private(const fs::path& folder)
{
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return folder.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return folder.string() + " is not a folder";
    }
    if (status.st_uid != ::geteuid()) {
        return folder.string() + " belongs to another user (user id " + std::to_string(status.st_uid) + ")";
    }
    if ((status.st_mode & 077) != 0) {
        return folder.string() + " is open to other users (mode " + octal(status.st_mode) + ")";
    }
    return std::nullopt;
}

fs::path private_runtime_folder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && usable(runtime)) {
        return runtime;
    }
    if (const fs::path session = fs::path("/run/user") / std::to_string(::geteuid()); usable(session)) {
        return session;
    }
    return own_folder();
}

} // namespace vx::platform
