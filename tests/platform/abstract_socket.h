#pragma once
// Holds an abstract-namespace socket name the way someone other than our guard might: bound
// with or without listening, optionally from a child process of another user.
#include <cstddef>
#include <cstring>
#include <string>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test {

// A socket bound to the abstract name `name`, listening if asked; -1 on failure.
inline int bind_abstract(const std::string& name, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0
        || (listening && ::listen(fd, 4) != 0)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

// A child process of user `uid` that holds `name` with a listening socket until destroyed.
class ForeignHolder {
public:
    ForeignHolder(const std::string& name, uid_t uid)
    {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        _child = ::fork();
        if (_child == 0) {
            ::close(ready[0]);
            const bool held = ::setgid(uid) == 0 && ::setuid(uid) == 0 && bind_abstract(name, true) >= 0;
            const char answer = held ? '1' : '0';
            [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = '0';
        _holding = ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }
    ~ForeignHolder()
    {
        if (_child > 0) {
            ::kill(_child, SIGKILL);
            ::waitpid(_child, nullptr, 0);
        }
    }
    ForeignHolder(const ForeignHolder&) = delete;
    ForeignHolder& operator=(const ForeignHolder&) = delete;

    bool holding() const { return _holding; }
    pid_t pid() const { return _child; }

private:
    pid_t _child = -1;
    bool _holding = false;
};

} // namespace vx::test
