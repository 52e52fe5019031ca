#include "platform/hid_hotplug_filter.h"

#ifdef _WIN32
#include "platform/win32_calls.h"
#endif

#include <QCoreApplication>

namespace vx::platform {

HidHotplugFilter::HidHotplugFilter(HotplugCallback callback, std::uint16_t vendor_id, std::uint16_t product_id)
    : _deliver(std::move(callback)), _device_token(platform::device_token(vendor_id, product_id))
{
}

HidHotplugFilter::~HidHotplugFilter()
{
    close();
}

bool HidHotplugFilter::register_window(quintptr window_id)
{
#ifdef _WIN32
    _notification = win32::register_hid_interface_notification(reinterpret_cast<void*>(window_id));
    return _notification != nullptr;
#else
    static_cast<void>(window_id);
    return false;
#endif
}

void HidHotplugFilter::close()
{
#ifdef _WIN32
    win32::unregister_device_notification(_notification);
#endif
    _notification = nullptr;
    if (auto* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
    _deliver.stop();
}

bool HidHotplugFilter::nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result)
{
    if (result != nullptr) {
        *result = 0;
    }
    if (!event_type.startsWith("windows") || message == nullptr) {
        return false;
    }
    const auto msg = read_native_message(message);
    // Only these two kinds carry an interface record in lParam; others are not even looked into.
    if (msg.message != WM_DEVICECHANGE || (msg.wparam != DBT_DEVICEARRIVAL && msg.wparam != DBT_DEVICEREMOVECOMPLETE)) {
        return false;
    }
    if (const auto event = classify_device_change(msg.message, msg.wparam, _device_path(msg.lparam), _device_token)) {
        _deliver.post(*event);
    }
    return false;
}

std::string HidHotplugFilter::_device_path(std::intptr_t lparam)
{
    return read_device_path(reinterpret_cast<const void*>(lparam));
}

} // namespace vx::platform
