#include "platform/single_instance.h"

#ifdef _WIN32
#include "platform/win32_calls.h"
#else
#include "platform/instance_lock.h"
#endif

namespace vx::platform {

bool already_running()
{
#ifdef _WIN32
    static const bool answer = win32::instance_mutex_already_exists();
#else
    // Held until the process ends; the first call decides, later calls repeat the answer.
    static const InstanceLock lock(instance_lock_path());
    static const bool answer = lock.state() == InstanceLock::State::held_elsewhere;
#endif
    return answer;
}

} // namespace vx::platform
