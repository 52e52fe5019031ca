#include "platform/deferred_callback.h"

#include <QTimer>

namespace vx::platform {

DeferredCallback::DeferredCallback(HotplugCallback callback)
    : _state(std::make_shared<State>(State{std::move(callback), false}))
{
}

DeferredCallback::~DeferredCallback()
{
    stop();
}

void DeferredCallback::post(HotplugEvent event)
{
    // The pending shot keeps the state alive, so a callback that ends the registration (the
    // window closing) neither dangles nor lets a later shot through.
    QTimer::singleShot(0, [state = _state, name = QString::fromLatin1(event_name(event))] {
        if (!state->stopped && state->callback) {
            state->callback(name);
        }
    });
}

void DeferredCallback::stop()
{
    _state->stopped = true;
}

} // namespace vx::platform
