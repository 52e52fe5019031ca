#include "platform/instance_lock.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vx::platform {
namespace {

// A holder between its bind and its listen, or one that just ended, refuses a connection for
// a moment; a few short waits tell that apart from a socket that never listens.
constexpr int ATTEMPTS = 5;
constexpr std::chrono::milliseconds RETRY_PAUSE{20};

struct AbstractAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The abstract namespace: a zero byte, then the name; the length ends the name (no terminator).
AbstractAddress abstract_address(const std::string& name)
{
    AbstractAddress result;
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return result;
}

std::string system_text(int error) { return std::strerror(error); }

} // namespace

InstanceLock::InstanceLock(std::string_view name)
    : _socket_name(std::string(name) + "-" + std::to_string(::geteuid()))
{
    if (_socket_name.size() + 1 > sizeof(sockaddr_un::sun_path)) {
        refuse("the name is too long for a socket");
        return;
    }
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        if (try_once() == Attempt::done) {
            return;
        }
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
    refuse("a socket holds the name but takes no connections");
}

InstanceLock::~InstanceLock()
{
    if (_fd >= 0) {
        ::close(_fd); // frees the name (when no other descriptor of the socket is open)
    }
}

InstanceLock::Attempt InstanceLock::try_once()
{
    // CLOEXEC: a program we start must not keep the guard after we end.
    _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) {
        refuse("cannot make a socket: " + system_text(errno));
        return Attempt::done;
    }
    const auto where = abstract_address(_socket_name);
    if (::bind(_fd, reinterpret_cast<const sockaddr*>(&where.address), where.length) == 0) {
        if (::listen(_fd, SOMAXCONN) != 0) {
            refuse("cannot listen on the socket: " + system_text(errno));
            return Attempt::done;
        }
        _state = State::acquired;
        return Attempt::done;
    }
    if (errno != EADDRINUSE) {
        refuse("cannot bind the socket: " + system_text(errno));
        return Attempt::done;
    }
    ::close(_fd);
    _fd = -1;
    return ask_holder();
}

// Connects to whoever holds the name and asks the kernel for its user: only a process of our
// own user counts as another copy; anyone else's keeps us from knowing, so we do not start.
InstanceLock::Attempt InstanceLock::ask_holder()
{
    _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (_fd < 0) {
        refuse("cannot make a socket: " + system_text(errno));
        return Attempt::done;
    }
    const auto where = abstract_address(_socket_name);
    if (::connect(_fd, reinterpret_cast<const sockaddr*>(&where.address), where.length) != 0) {
        const int error = errno;
        ::close(_fd);
        _fd = -1;
        if (error == ECONNREFUSED) {
            return Attempt::retry; // bound but not (yet, or any more) listening
        }
        refuse(error == EAGAIN ? "the socket that holds the name takes no more connections"
                               : "cannot reach the socket that holds the name: " + system_text(error));
        return Attempt::done;
    }
    ucred holder{};
    socklen_t size = sizeof holder;
    if (::getsockopt(_fd, SOL_SOCKET, SO_PEERCRED, &holder, &size) != 0) {
        refuse("cannot tell who holds the name: " + system_text(errno));
        return Attempt::done;
    }
    if (holder.uid != ::geteuid()) {
        refuse("a process of another user (user id " + std::to_string(holder.uid) + ", process "
               + std::to_string(holder.pid) + ") holds the name");
        return Attempt::done;
    }
    _state = State::held_elsewhere;
    return Attempt::done;
}

void InstanceLock::refuse(std::string problem)
{
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    _state = State::refused;
    _problem = "the single-instance socket @" + _socket_name + ": " + std::move(problem);
}

} // namespace vx::platform
