/*
 * Exposes the values of a heart row as scene fields and passes them to DrawHeartRow each frame.
 */
#include "game/run/MenuHeartRow.h"

#include "game/run/HeartRow.h"
#include "platform/scene/Registry.h"

namespace game {

void MenuHeartRow::Register(platform::Registry& registry) {
    registry.Add<MenuHeartRow>("PlayerMenu")
        .field("health", &MenuHeartRow::health)
        .field("numOfHearts", &MenuHeartRow::numOfHearts)
        .field("hearts", &MenuHeartRow::hearts)
        .field("fullHearts", &MenuHeartRow::fullHearts)
        .field("emptyHearts", &MenuHeartRow::emptyHearts);
}

void MenuHeartRow::OnFrame() {
    // Health goes by reference, so a scene value above numOfHearts is lowered in this component
    // too.
    DrawHeartRow(health, numOfHearts, hearts, fullHearts, emptyHearts);
}

} // namespace game
