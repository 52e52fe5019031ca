#include "platform/udev_hotplug.h"

#include "platform/udev_event.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace vx::platform {
namespace {

struct DeviceUnref {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

std::optional<HidIds> ids_of(udev_device* device)
{
    if (const char* devpath = udev_device_get_devpath(device)) {
        if (auto ids = hid_ids_from_devpath(devpath)) {
            return ids;
        }
    }
    // A node outside the usual layout: ask its hid parent (still there on "add" only).
    if (auto* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr)) {
        if (const char* hid_id = udev_device_get_property_value(hid, "HID_ID")) {
            return hid_ids_from_property(hid_id);
        }
    }
    return std::nullopt;
}

} // namespace

void UdevHotplug::UdevUnref::operator()(udev* context) const
{
    udev_unref(context);
}

void UdevHotplug::MonitorUnref::operator()(udev_monitor* monitor) const
{
    udev_monitor_unref(monitor);
}

UdevHotplug::UdevHotplug(HotplugCallback callback, std::uint16_t vendor_id, std::uint16_t product_id)
    : _deliver(std::move(callback)), _vendor_id(vendor_id), _product_id(product_id)
{
}

std::unique_ptr<UdevHotplug> UdevHotplug::create(HotplugCallback callback, std::uint16_t vendor_id,
                                                 std::uint16_t product_id)
{
    std::unique_ptr<UdevHotplug> hotplug(new UdevHotplug(std::move(callback), vendor_id, product_id));
    hotplug->_udev.reset(udev_new());
    if (!hotplug->_udev) {
        return nullptr;
    }
    // The "udev" source reports a node after its rules ran, so the uaccess permission is in
    // place by the time the supervisor opens it.
    hotplug->_monitor.reset(udev_monitor_new_from_netlink(hotplug->_udev.get(), "udev"));
    if (!hotplug->_monitor
        || udev_monitor_filter_add_match_subsystem_devtype(hotplug->_monitor.get(), "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(hotplug->_monitor.get()) < 0) {
        return nullptr;
    }
    const int fd = udev_monitor_get_fd(hotplug->_monitor.get());
    if (fd < 0) {
        return nullptr;
    }
    hotplug->_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    auto* self = hotplug.get();
    QObject::connect(hotplug->_notifier.get(), &QSocketNotifier::activated, [self] { self->_read_events(); });
    return hotplug;
}

UdevHotplug::~UdevHotplug()
{
    close();
}

void UdevHotplug::close()
{
    _deliver.stop();
    _notifier.reset();
    _monitor.reset();
    _udev.reset();
}

void UdevHotplug::_read_events()
{
    if (!_monitor) {
        return;
    }
    // The monitor socket is non-blocking: drain what is queued, then return to the loop.
    while (auto* raw = udev_monitor_receive_device(_monitor.get())) {
        const std::unique_ptr<udev_device, DeviceUnref> device(raw);
        const char* action = udev_device_get_action(device.get());
        if (action == nullptr) {
            continue;
        }
        if (const auto event = classify_udev_event(action, ids_of(device.get()), _vendor_id, _product_id)) {
            _deliver.post(*event);
        }
    }
}

} // namespace vx::platform
