/*
 * Hides a button whose host service is not offered, and runs a click: host request first, then
 * scene handlers, then listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"

namespace platform {

void Button::OnCreate() {
    if (!needsHost.empty() && !engine().HostOffers(needsHost)) gameObject().SetActive(false);
}

void Button::Click() {
    if (!hostRequest.empty()) engine().RequestHost(hostRequest);
    InvokeHandlers(onClick);
    // Iterates a copy, so a listener may add or remove listeners during the loop.
    const auto listeners = listeners_;
    for (const auto& fn : listeners)
        fn();
}

} // namespace platform
