#pragma once
// The Windows notice of HID interfaces coming and going: a registration of the main window
// for WM_DEVICECHANGE and a native event filter that picks our meter's arrivals and removals
// out of those messages. Reading the messages is plain code and builds everywhere; only the
// registration itself talks to Windows.
#include "platform/deferred_callback.h"
#include "platform/hid_hotplug.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <string>

namespace vx::platform {

class HidHotplugFilter final : public HidHotplug, public QAbstractNativeEventFilter {
public:
    explicit HidHotplugFilter(HotplugCallback callback, std::uint16_t vendor_id = INSTRUMENT_VENDOR_ID,
                              std::uint16_t product_id = INSTRUMENT_PRODUCT_ID);
    ~HidHotplugFilter() override;

    // Registers the window whose native handle is `window_id`; true when Windows accepted.
    // Always false off Windows.
    bool register_window(quintptr window_id);

    // Withdraws the registration, removes the filter from the application and drops any
    // event not yet delivered. Safe to call more than once.
    void close() override;

    // Never consumes a message: the window and the toolkit see every one as usual.
    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

    const std::string& device_token() const { return _device_token; }

private:
    static std::string _device_path(std::intptr_t lparam);

    DeferredCallback _deliver;
    std::string _device_token;
    void* _notification = nullptr;
};

} // namespace vx::platform
