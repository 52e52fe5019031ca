#pragma once
// Instant notice of the meter on Linux: a udev monitor on the hidraw subsystem, read when its
// socket turns readable in the event loop. Built only where libudev is available.
#include "platform/deferred_callback.h"
#include "platform/hid_hotplug.h"

#include <cstdint>
#include <memory>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace vx::platform {

class UdevHotplug final : public HidHotplug {
public:
    // nullptr when udev cannot be reached (no netlink socket in a sandbox, for instance);
    // the one-second poll then carries on alone.
    static std::unique_ptr<UdevHotplug> create(HotplugCallback callback,
                                               std::uint16_t vendor_id = INSTRUMENT_VENDOR_ID,
                                               std::uint16_t product_id = INSTRUMENT_PRODUCT_ID);
    ~UdevHotplug() override;

    void close() override;

private:
    struct UdevUnref {
        void operator()(udev* context) const;
    };
    struct MonitorUnref {
        void operator()(udev_monitor* monitor) const;
    };

    UdevHotplug(HotplugCallback callback, std::uint16_t vendor_id, std::uint16_t product_id);
    void _read_events();

    DeferredCallback _deliver;
    std::uint16_t _vendor_id;
    std::uint16_t _product_id;
    std::unique_ptr<udev, UdevUnref> _udev;
    std::unique_ptr<udev_monitor, MonitorUnref> _monitor;
    std::unique_ptr<QSocketNotifier> _notifier;
};

} // namespace vx::platform
