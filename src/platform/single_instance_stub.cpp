#include "platform/single_instance.h"

namespace vx::platform {

bool already_running()
{
    return false;
}

} // namespace vx::platform
