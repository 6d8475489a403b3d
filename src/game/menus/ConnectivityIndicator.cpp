/*
 * Polls reachability in every frame step and sends one answer to both the indicator and the store,
 * so the two agree. Any state other than None counts as reachable and stores 0.
 */
#include "game/menus/ConnectivityIndicator.h"

#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"
#include "platform/core/Engine.h"

namespace game {

void ConnectivityIndicator::OnFrame() {
    const bool unreachable = engine().network().reachability() == platform::Reachability::None;
    SetShown(checkWiFi, unreachable);
    engine().store().SetInt(keys::kCheckWifi, unreachable ? 1 : 0);
}

void ConnectivityIndicator::Register(platform::Registry& registry) {
    registry.Add<ConnectivityIndicator>("WiFi").field("checkWiFi",
                                                      &ConnectivityIndicator::checkWiFi);
}

} // namespace game
