/*
 * Keeps one of seven shield icons visible, chosen afresh in each frame step from the level stored
 * under nameShield.
 */
#include "game/progress/ShieldManager.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "game/progress/Visibility.h"

namespace game {

void ShieldManager::OnFrame() {
    const std::int32_t level = engine().store().GetInt(nameShield);
    // The level doubles as the list index, so 6 picks shield6. Values such as -2 or 9 become 0,
    // which keeps the index within the seven icons listed below in level order.
    const std::size_t shown = level >= 1 && level <= 6 ? static_cast<std::size_t>(level) : 0;
    ShowOnly({shield0, shield1, shield2, shield3, shield4, shield5, shield6}, shown);
}

void ShieldManager::Register(platform::Registry& registry) {
    registry.Add<ShieldManager>("ShieldManager")
        .field("shield0", &ShieldManager::shield0)
        .field("shield1", &ShieldManager::shield1)
        .field("shield2", &ShieldManager::shield2)
        .field("shield3", &ShieldManager::shield3)
        .field("shield4", &ShieldManager::shield4)
        .field("shield5", &ShieldManager::shield5)
        .field("shield6", &ShieldManager::shield6)
        .field("nameShield", &ShieldManager::nameShield);
}

} // namespace game
