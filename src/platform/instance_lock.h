#pragma once
// A guard that one process of a user holds at a time, off Windows: an exclusive lock on a file
// in the user's private runtime folder (see runtime_folder.h), where no other user can take,
// fill or reach it. The kernel drops the lock when its holder ends in any way, a crash or
// SIGKILL included; the next holder takes over the file. The holder writes its process id into
// the file, so a second process can say who holds the guard.
//
// With a channel, the holder also listens on a socket beside the lock file, through which a
// second process can talk to it; both ends check that the other is a process of the same user.
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace vx::platform {

class InstanceLock {
public:
    enum class State {
        acquired,       // this object holds the guard
        held_elsewhere, // another process of this user holds it
        refused,        // whether another process holds it cannot be made sure of; see problem()
    };
    enum class Channel { none, socket };

    // Takes the guard `name` ("<name>.lock", with a channel "<name>.socket" beside it) without
    // waiting for it, in the calling user's private runtime folder.
    explicit InstanceLock(std::string_view name, Channel channel = Channel::socket);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    [[nodiscard]] State state() const { return _state; }
    // Why the guard was refused, in English, naming the file or folder; empty otherwise.
    [[nodiscard]] const std::string& problem() const { return _problem; }
    [[nodiscard]] const std::filesystem::path& lock_path() const { return _lock_path; }
    [[nodiscard]] const std::filesystem::path& socket_path() const { return _socket_path; }

    // While acquired, with a channel: the listening socket that other processes connect to.
    // The lock owns it; to give it to another owner (QLocalServer::listen takes a descriptor),
    // dup() it. -1 otherwise.
    [[nodiscard]] int listening_socket() const { return _state == State::acquired ? _socket : -1; }
    // While held elsewhere, with a channel: a connection to the holder, owned by the lock; -1
    // otherwise, and when the holder could not be reached (it is still starting or ending).
    [[nodiscard]] int holder_connection() const { return _state == State::held_elsewhere ? _socket : -1; }
    // While held elsewhere: the holder's process id as it wrote it; 0 when it cannot be told.
    [[nodiscard]] pid_t holder_pid() const { return _holder_pid; }

private:
    enum class Attempt { done, retry };
    Attempt try_once();
    void listen_beside();
    void reach_holder();
    void refuse(std::string problem);
    void close_all();

    std::filesystem::path _lock_path;
    std::filesystem::path _socket_path; // empty without a channel
    int _lock = -1;
    int _socket = -1;
    pid_t _holder_pid = 0;
    State _state = State::refused;
    std::string _problem;
};

} // namespace vx::platform
