#include "platform/instance_lock.h"

#include "platform/runtime_folder.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vx::platform {
namespace fs = std::filesystem;
namespace {

// A holder that has just locked the file and not yet written its process id, or one that is
// letting go while we open the file, is passed by a few short waits.
constexpr int ATTEMPTS = 5;
constexpr std::chrono::milliseconds RETRY_PAUSE{20};
constexpr std::size_t PID_TEXT_MAX = 24;

std::string system_text(int error) { return std::strerror(error); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool fill_address(sockaddr_un& address, const fs::path& path)
{
    const std::string& text = path.native();
    if (text.size() + 1 > sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The process id the holder wrote, 0 when there is none yet (or nothing readable).
pid_t written_pid(int fd)
{
    char text[PID_TEXT_MAX] = {};
    const auto got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) {
        return 0;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(text, text + got, pid);
    return error == std::errc() && end != text && pid > 0 ? pid : 0;
}

// True when the connected peer runs as the calling user.
bool peer_is_this_user(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace

InstanceLock::InstanceLock(std::string_view name, Channel channel)
{
    fs::path folder;
    try {
        folder = private_runtime_folder();
    } catch (const std::runtime_error& e) {
        refuse(std::string("no private folder for it: ") + e.what());
        return;
    }
    _lock_path = folder / (std::string(name) + ".lock");
    if (channel == Channel::socket) {
        _socket_path = folder / (std::string(name) + ".socket");
        sockaddr_un unused{};
        if (!fill_address(unused, _socket_path)) {
            refuse(_socket_path.string() + ": the path is too long for a socket");
            return;
        }
    }
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        if (try_once() == Attempt::done) {
            return;
        }
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
    if (_state == State::held_elsewhere) {
        reach_holder(); // a holder that has not written its process id yet
        return;
    }
    refuse(_lock_path.string() + ": the file keeps being replaced");
}

InstanceLock::~InstanceLock()
{
    if (_state == State::acquired) {
        // The socket's name first: once the lock file goes, the next holder may bind its own.
        if (_socket >= 0) {
            ::unlink(_socket_path.c_str());
        }
        ::unlink(_lock_path.c_str());
    }
    close_all();
}

InstanceLock::Attempt InstanceLock::try_once()
{
    // CLOEXEC: a program we start must not keep the guard after we end. NOFOLLOW and NONBLOCK:
    // only a file of ours at that name is used, never what a link or a pipe would give.
    const int fd = ::open(_lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        refuse(_lock_path.string() + ": cannot open it: " + system_text(errno));
        return Attempt::done;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
        ::close(fd);
        refuse(_lock_path.string() + ": it is not a lock file of this user");
        return Attempt::done;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            refuse(_lock_path.string() + ": cannot lock it: " + system_text(error));
            return Attempt::done;
        }
        _holder_pid = written_pid(fd);
        ::close(fd);
        _state = State::held_elsewhere;
        if (_holder_pid == 0) {
            return Attempt::retry; // it has only just taken the lock; the last try takes it as it is
        }
        reach_holder();
        return Attempt::done;
    }
    struct stat named {};
    if (::lstat(_lock_path.c_str(), &named) != 0 || !same_file(opened, named)) {
        ::close(fd); // the holder before us removed this file as it let go: try the new one
        return Attempt::retry;
    }
    _lock = fd;
    // Should this fail, the guard holds all the same; a second process then cannot tell who holds it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool written =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    _holder_pid = 0;
    _state = State::acquired;
    if (!_socket_path.empty()) {
        listen_beside();
    }
    return Attempt::done;
}

// A socket a killed holder left at the name is ours to replace: we hold the lock.
void InstanceLock::listen_beside()
{
    sockaddr_un address{};
    fill_address(address, _socket_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return; // the guard holds without a channel; a second start then cannot reach us
    }
    ::unlink(_socket_path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return;
    }
    _socket = fd;
}

void InstanceLock::reach_holder()
{
    if (_socket_path.empty()) {
        return;
    }
    sockaddr_un address{};
    fill_address(address, _socket_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !peer_is_this_user(fd)) {
        ::close(fd);
        return;
    }
    _socket = fd;
}

void InstanceLock::refuse(std::string problem)
{
    close_all();
    _state = State::refused;
    _holder_pid = 0;
    _problem = std::move(problem);
}

void InstanceLock::close_all()
{
    for (int* fd : {&_socket, &_lock}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

} // namespace vx::platform
