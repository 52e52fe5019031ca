#pragma once
// A private runtime folder of the test's own, made the current one through XDG_RUNTIME_DIR for
// the lifetime of this object: the locks taken meanwhile neither disturb nor are disturbed by
// a copy of the program or another test run on this machine. And a child process of another
// user, to squat, fill and plant as such a user could.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test {

inline constexpr uid_t NOBODY = 65534;

class PrivateRuntime {
public:
    PrivateRuntime()
        : _path(std::filesystem::temp_directory_path() / ("vx-run-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directory(_path);
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            _old = old;
        }
        ::setenv("XDG_RUNTIME_DIR", _path.c_str(), 1);
    }
    ~PrivateRuntime()
    {
        if (_old) {
            ::setenv("XDG_RUNTIME_DIR", _old->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
    std::optional<std::string> _old;
};

// A connection to the socket at `path`; -1 (errno set) when it cannot be reached.
inline int connect_to(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    errno = error;
    return -1;
}

// Runs `action` in a child process with user and group `uid`; its text comes back through a
// pipe. "(child failed)" when the child could not change user or ended without answering.
inline std::string as_user(uid_t uid, const std::function<std::string()>& action)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        return "(child failed)";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string answer = "(child failed)";
        if (::setgid(uid) == 0 && ::setuid(uid) == 0) {
            answer = action();
        }
        [[maybe_unused]] const auto written = ::write(pipe_ends[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

} // namespace vx::test
