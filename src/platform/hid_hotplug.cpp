#include "platform/hid_hotplug.h"

#include "platform/hid_hotplug_filter.h"
#ifdef VX_HAVE_UDEV
#include "platform/udev_hotplug.h"
#endif

#include <QCoreApplication>
#include <QWidget>

namespace vx::platform {

std::unique_ptr<HidHotplug> install_hid_hotplug(QWidget* window, HotplugCallback callback)
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        return nullptr;
    }
#ifdef _WIN32
    if (window == nullptr) {
        return nullptr;
    }
    auto filter = std::make_unique<HidHotplugFilter>(std::move(callback));
    // The filter is in place before Windows can send the first message.
    app->installNativeEventFilter(filter.get());
    if (!filter->register_window(window->winId())) {
        filter->close();
        return nullptr;
    }
    return filter;
#elif defined(VX_HAVE_UDEV)
    static_cast<void>(window);
    return UdevHotplug::create(std::move(callback));
#else
    static_cast<void>(window);
    static_cast<void>(callback);
    return nullptr;
#endif
}

} // namespace vx::platform
