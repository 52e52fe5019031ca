#pragma once
// Only one program talks to the meter at a time: the window and the command line each take
// this lock before they open the instrument and keep it while they use it. The one that comes
// second learns which program holds it. Separate from the window's one-copy guard, which it
// does not replace. Free of Qt: the command line links it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vx::platform {

class InstanceLock;

class MeterLock {
public:
    enum class State {
        acquired,       // this object holds the meter
        held_elsewhere, // another program holds it
        unavailable,    // the lock file could not be used; the lock is simply not in force
    };

    // Tries once, without waiting. `program` is the name the other side is told, such as
    // "vantrollix-cli".
    explicit MeterLock(std::string_view program, const std::filesystem::path& file = meter_lock_path());
    ~MeterLock();
    MeterLock(const MeterLock&) = delete;
    MeterLock& operator=(const MeterLock&) = delete;

    State state() const { return _state; }
    bool may_use_meter() const { return _state != State::held_elsewhere; }
    // When held elsewhere: "vantrollix-cli (process 4711)", or empty when it cannot be told.
    const std::string& holder() const { return _holder; }

    static std::filesystem::path meter_lock_path();

private:
    std::filesystem::path _note;
    std::unique_ptr<InstanceLock> _lock;
    State _state = State::unavailable;
    std::string _holder;
};

} // namespace vx::platform
