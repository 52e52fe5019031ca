#pragma once
// A guard that one process of a user holds at a time, off Windows: a listening Unix socket in
// the abstract namespace, named from the guard's name and the user id. The kernel frees the
// name when its holder ends in any way, a crash or SIGKILL included. It lives in no folder, so
// no environment variable can move it and no link, folder or pipe planted at a path can take
// its place; and a second process can connect to the holder and ask the kernel who it is.
//
// Abstract names belong to a network namespace: processes in different ones (some sandboxes)
// do not see each other's guard.
#include <string>
#include <string_view>

namespace vx::platform {

class InstanceLock {
public:
    enum class State {
        acquired,       // this object holds the guard
        held_elsewhere, // another process of this user holds it
        refused,        // whether another process holds it cannot be made sure of; see problem()
    };

    // Takes the guard `name` for the calling user (its effective user id).
    explicit InstanceLock(std::string_view name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    [[nodiscard]] State state() const { return _state; }
    // Why the guard was refused, in English, naming the socket; empty otherwise.
    [[nodiscard]] const std::string& problem() const { return _problem; }
    // The socket's abstract name without its leading zero byte: "<name>-<uid>".
    [[nodiscard]] const std::string& socket_name() const { return _socket_name; }

    // While acquired: the listening socket that other processes connect to. The lock owns it;
    // to give it to another owner (QLocalServer::listen takes a descriptor), dup() it: the
    // guard lasts as long as any descriptor of the socket is open.
    [[nodiscard]] int listening_socket() const { return _state == State::acquired ? _fd : -1; }
    // While held elsewhere: a connection to the holder, owned by the lock; -1 otherwise.
    [[nodiscard]] int holder_connection() const { return _state == State::held_elsewhere ? _fd : -1; }

private:
    enum class Attempt { done, retry };
    Attempt try_once();
    Attempt ask_holder();
    void refuse(std::string problem);

    std::string _socket_name;
    int _fd = -1;
    State _state = State::refused;
    std::string _problem;
};

} // namespace vx::platform
