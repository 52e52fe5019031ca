#pragma once
// Hands a device event to the callback later, from the event loop, never from inside the
// code that noticed it: the callback opens the transport and may show message boxes, which
// must not run inside a window procedure or a socket notifier.
#include "platform/device_broadcast.h"
#include "platform/hid_hotplug.h"

#include <memory>

namespace vx::platform {

class DeferredCallback {
public:
    explicit DeferredCallback(HotplugCallback callback);
    ~DeferredCallback();
    DeferredCallback(const DeferredCallback&) = delete;
    DeferredCallback& operator=(const DeferredCallback&) = delete;

    // Schedules one call with "arrival" or "removal" through a zero-delay single shot.
    void post(HotplugEvent event);

    // No call happens after this, not even for events posted before. Safe to repeat.
    void stop();

private:
    struct State {
        HotplugCallback callback;
        bool stopped = false;
    };
    std::shared_ptr<State> _state;
};

} // namespace vx::platform
