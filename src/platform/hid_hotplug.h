#pragma once
// Instant notice of the instrument being plugged in or out. Where the platform offers no such
// notice nothing is installed, and the supervisor relies on its one-second poll alone.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vx::platform {

// An installed device-change registration. `close` withdraws it; safe to call repeatedly.
class HidHotplug {
public:
    virtual ~HidHotplug() = default;
    virtual void close() = 0;
};

using HotplugCallback = std::function<void(const QString& event)>; // "arrival" or "removal"

// Registers `window` for the instrument's arrival and removal. The callback is always called
// later from the event loop, never from inside the notification itself. Returns nullptr where
// notifications are unavailable.
std::unique_ptr<HidHotplug> install_hid_hotplug(QWidget* window, HotplugCallback callback);

} // namespace vx::platform
