/*
 * Finds the character once at the start step, then polls each frame until RunOver reports the end
 * of the run.
 */
#include "game/run/DeathWatch.h"

#include "game/run/RunLookups.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void DeathWatch::Register(platform::Registry& registry) {
    registry.Add<DeathWatch>("Ground")
        .field("deathMenu", &DeathWatch::deathMenu)
        .field("player", &DeathWatch::player);
}

void DeathWatch::OnStart() {
    player = engine().FindWithTag("Player");
}

void DeathWatch::OnFrame() {
    if (!RunOver(player, character_)) return;
    if (platform::GameObject* menu = deathMenu.get()) menu->SetActive(true);
    // Reached even when deathMenu is unset, so the check stops either way.
    SetEnabled(false);
}

} // namespace game
