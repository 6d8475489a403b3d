/*
 * Reads the stored shield level in each frame step and shows the matching one of seven icons, so a
 * newly bought level appears without a restart of the scene.
 */
#include "game/progress/ShieldLevelIcon.h"

#include "game/progress/Visibility.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void ShieldLevelIcon::OnFrame() {
    const std::int32_t level = engine().store().GetInt(nameShield);
    // The range test comes before the cast because a negative level would become a huge index.
    // Level 4 picks shield4, while -1 and 7 both fall back to shield0.
    const std::size_t shown = level >= 1 && level <= 6 ? static_cast<std::size_t>(level) : 0;
    ShowOnly({shield0, shield1, shield2, shield3, shield4, shield5, shield6}, shown);
}

void ShieldLevelIcon::Register(platform::Registry& registry) {
    registry.Add<ShieldLevelIcon>("ShieldManager")
        .field("shield0", &ShieldLevelIcon::shield0)
        .field("shield1", &ShieldLevelIcon::shield1)
        .field("shield2", &ShieldLevelIcon::shield2)
        .field("shield3", &ShieldLevelIcon::shield3)
        .field("shield4", &ShieldLevelIcon::shield4)
        .field("shield5", &ShieldLevelIcon::shield5)
        .field("shield6", &ShieldLevelIcon::shield6)
        .field("nameShield", &ShieldLevelIcon::nameShield);
}

} // namespace game
