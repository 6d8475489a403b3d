/*
 * Checks the network every frame step, shows checkWiFi while it is unreachable, and stores 1 or 0
 * for PauseMenu to read at its start.
 */
#include "game/menus/WiFi.h"

#include "platform/core/Engine.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"

namespace game {

void WiFi::OnFrame() {
    const bool unreachable = engine().network().reachability() == platform::Reachability::None;
    SetShown(checkWiFi, unreachable);
    engine().store().SetInt(keys::kCheckWifi, unreachable ? 1 : 0);
}

void WiFi::Register(platform::Registry& registry) {
    registry.Add<WiFi>("WiFi").field("checkWiFi", &WiFi::checkWiFi);
}

} // namespace game
