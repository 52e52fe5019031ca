#include "platform/meter_lock.h"

#ifdef _WIN32
// The window's Windows guard is a named mutex; the meter lock is not in force there yet.
namespace vx::platform {
class InstanceLock {};
MeterLock::MeterLock(std::string_view) {}
MeterLock::~MeterLock() = default;
} // namespace vx::platform
#else
#include "platform/instance_lock.h"

#include <fstream>
#include <string>

#include <sys/socket.h>

namespace vx::platform {
namespace {

// "vantrollix-cli (process 4711)": the holder as the kernel names it through the connection,
// so no file anyone could plant can speak for it.
std::string name_holder(int connection)
{
    ucred holder{};
    socklen_t size = sizeof holder;
    if (connection < 0 || ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &holder, &size) != 0 || holder.pid <= 0) {
        return {};
    }
    std::string program;
    std::getline(std::ifstream("/proc/" + std::to_string(holder.pid) + "/comm"), program);
    return (program.empty() ? std::string("a program") : program) + " (process " + std::to_string(holder.pid) + ")";
}

} // namespace

MeterLock::MeterLock(std::string_view name) : _lock(std::make_unique<InstanceLock>(name))
{
    switch (_lock->state()) {
    case InstanceLock::State::acquired:
        _state = State::acquired;
        break;
    case InstanceLock::State::held_elsewhere:
        _state = State::held_elsewhere;
        _holder = name_holder(_lock->holder_connection());
        break;
    case InstanceLock::State::refused:
        _state = State::unavailable;
        break;
    }
}

MeterLock::~MeterLock() = default;

} // namespace vx::platform
#endif
