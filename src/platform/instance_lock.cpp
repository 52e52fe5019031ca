#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::platform {

InstanceLock::InstanceLock(const std::filesystem::path& file)
{
    // O_NOFOLLOW: in a shared /tmp a planted symlink must not make us create files elsewhere.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_fd < 0) {
        return;
    }
    // A lock file owned by someone else could be held by them to keep us from starting.
    struct stat status {};
    if (::fstat(_fd, &status) != 0 || status.st_uid != ::getuid() || !S_ISREG(status.st_mode)) {
        return;
    }
    int result = 0;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        _state = State::acquired;
    } else if (errno == EWOULDBLOCK) {
        _state = State::held_elsewhere;
    }
}

InstanceLock::~InstanceLock()
{
    if (_fd >= 0) {
        ::close(_fd); // releases the lock
    }
}

std::filesystem::path instance_lock_path()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
        std::error_code ignored;
        if (std::filesystem::is_directory(runtime, ignored)) {
            return std::filesystem::path(runtime) / "vantrollix.lock";
        }
    }
    return std::filesystem::path("/tmp") / ("vantrollix-" + std::to_string(::getuid()) + ".lock");
}

} // namespace vx::platform
