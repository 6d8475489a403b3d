/*
 * Waits for the run to end by asking RunOver each frame, then activates the death menu and
 * switches itself off.
 */
#include "game/run/Ground.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "game/run/RunLookups.h"

namespace game {

void Ground::Register(platform::Registry& registry) {
    registry.Add<Ground>("Ground")
        .field("deathMenu", &Ground::deathMenu)
        .field("player", &Ground::player);
}

void Ground::OnStart() {
    player = engine().FindWithTag("Player");
}

void Ground::OnFrame() {
    if (!RunOver(player, character_)) return;
    if (platform::GameObject* menu = deathMenu.get()) menu->SetActive(true);
    // Without this the menu would be activated again on every later frame.
    SetEnabled(false);
}

} // namespace game
