#pragma once
// Only one program talks to the meter at a time: the window and the command line each take
// this lock before they open the instrument and keep it while they use it. The one that comes
// second learns which program holds it. Separate from the window's one-copy guard, which it
// does not replace. Free of Qt: the command line links it.
#include <memory>
#include <string>
#include <string_view>

namespace vx::platform {

class InstanceLock;

// The meter lock's name; one lock per user, like the one-copy guard (see InstanceLock): the
// file "<name>.lock" in the user's private runtime folder.
inline constexpr const char* METER_LOCK_NAME = "Terovask_Vantrollix_V1_03_meter";

class MeterLock {
public:
    enum class State {
        acquired,       // this object holds the meter
        held_elsewhere, // another program of this user holds it
        unavailable,    // the lock cannot be made sure of (see problem()): nobody may use the meter
    };

    // Tries once, without waiting. Tests give a name of their own.
    explicit MeterLock(std::string_view name = METER_LOCK_NAME);
    ~MeterLock();
    MeterLock(const MeterLock&) = delete;
    MeterLock& operator=(const MeterLock&) = delete;

    State state() const { return _state; }
    // Only the holder: a lock that cannot be made sure of keeps the meter closed, since another
    // program may be talking to it.
    bool may_use_meter() const { return _state == State::acquired; }
    // When held elsewhere: "vantrollix-cli (process 4711)", or empty when it cannot be told.
    const std::string& holder() const { return _holder; }
    // When unavailable: why, in English, naming the file or folder; empty otherwise.
    const std::string& problem() const { return _problem; }

private:
    std::unique_ptr<InstanceLock> _lock;
    State _state = State::unavailable;
    std::string _holder;
    std::string _problem;
};

} // namespace vx::platform
