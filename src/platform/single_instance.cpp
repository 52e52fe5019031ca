#include "platform/single_instance.h"

#ifdef _WIN32
#include "platform/win32_calls.h"
#else
#include "platform/instance_lock.h"
#endif

namespace vx::platform {
namespace {

#ifdef _WIN32

InstanceGuard take_guard()
{
    return {win32::instance_mutex_already_exists() ? InstanceCheck::already_running : InstanceCheck::first_copy, {}};
}

#else

InstanceGuard take_guard()
{
    const InstanceLock& lock = single_instance_lock();
    switch (lock.state()) {
    case InstanceLock::State::acquired:
        return {InstanceCheck::first_copy, {}};
    case InstanceLock::State::held_elsewhere:
        return {InstanceCheck::already_running, {}};
    case InstanceLock::State::refused:
        break;
    }
    return {InstanceCheck::refused, lock.problem()};
}

#endif

} // namespace

const InstanceGuard& single_instance_guard()
{
    static const InstanceGuard guard = take_guard();
    return guard;
}

bool already_running()
{
    return single_instance_guard().check == InstanceCheck::already_running;
}

#ifndef _WIN32
const InstanceLock& single_instance_lock()
{
    static const InstanceLock lock(INSTANCE_MUTEX_NAME); // held until the process ends
    return lock;
}
#endif

} // namespace vx::platform
