#pragma once
// The single-instance guard off Windows: an exclusive flock on a per-user lock file. The
// kernel drops the lock when its holder ends in any way, a crash or SIGKILL included, so a
// lock file left behind never blocks the next start.
#include <filesystem>

namespace vx::platform {

class InstanceLock {
public:
    enum class State {
        acquired,       // this object holds the guard
        held_elsewhere, // another open of the file (another copy) holds it
        unavailable,    // the file could not be used; the guard is simply not in force
    };

    explicit InstanceLock(const std::filesystem::path& file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return _state; }

private:
    int _fd = -1;
    State _state = State::unavailable;
};

// $XDG_RUNTIME_DIR/vantrollix.lock (already per user), else /tmp/vantrollix-<uid>.lock.
std::filesystem::path instance_lock_path();

} // namespace vx::platform
