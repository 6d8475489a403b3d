/*
 * Draws a row of hearts every frame from its own registered health and heart count, through the
 * same DrawHeartRow call as PlayerController, without looking up a character.
 */
#include "game/run/PlayerMenu.h"

#include "platform/scene/Registry.h"
#include "game/run/HeartRow.h"

namespace game {

void PlayerMenu::Register(platform::Registry& registry) {
    registry.Add<PlayerMenu>("PlayerMenu")
        .field("health", &PlayerMenu::health)
        .field("numOfHearts", &PlayerMenu::numOfHearts)
        .field("hearts", &PlayerMenu::hearts)
        .field("fullHearts", &PlayerMenu::fullHearts)
        .field("emptyHearts", &PlayerMenu::emptyHearts);
}

void PlayerMenu::OnFrame() {
    DrawHeartRow(health, numOfHearts, hearts, fullHearts, emptyHearts);
}

} // namespace game
