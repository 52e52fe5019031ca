#include "platform/meter_lock.h"

#ifdef _WIN32
// The window's Windows guard is a named mutex; the meter lock is not in force there yet, so
// every program may use the meter.
namespace vx::platform {
class InstanceLock {};
MeterLock::MeterLock(std::string_view) : _state(State::acquired) {}
MeterLock::~MeterLock() = default;
} // namespace vx::platform
#else
#include "platform/instance_lock.h"

#include <fstream>
#include <string>

namespace vx::platform {
namespace {

// "vantrollix-cli (process 4711)": the holder as it wrote its process id into the lock file,
// which only this user can write, named as the kernel names that process.
std::string name_holder(pid_t pid)
{
    if (pid <= 0) {
        return {};
    }
    std::string program;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), program);
    return (program.empty() ? std::string("a program") : program) + " (process " + std::to_string(pid) + ")";
}

} // namespace

MeterLock::MeterLock(std::string_view name) : _lock(std::make_unique<InstanceLock>(name, InstanceLock::Channel::none))
{
    switch (_lock->state()) {
    case InstanceLock::State::acquired:
        _state = State::acquired;
        break;
    case InstanceLock::State::held_elsewhere:
        _state = State::held_elsewhere;
        _holder = name_holder(_lock->holder_pid());
        break;
    case InstanceLock::State::refused:
        _state = State::unavailable;
        _problem = "the meter lock cannot be made sure of: " + _lock->problem();
        break;
    }
}

MeterLock::~MeterLock() = default;

} // namespace vx::platform
#endif
