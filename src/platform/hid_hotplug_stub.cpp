#include "platform/hid_hotplug.h"

namespace vx::platform {

std::unique_ptr<HidHotplug> install_hid_hotplug(QWidget*, HotplugCallback)
{
    return nullptr;
}

} // namespace vx::platform
