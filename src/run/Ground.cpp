/*
 * Waits for the run to end, then shows the death menu and disables itself.
 */
#include "run/Ground.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "run/RunLookups.h"

namespace game {

void Ground::Register(platform::Registry& registry) {
    registry.Add<Ground>("Ground")
        .field("deathMenu", &Ground::deathMenu)
        .field("player", &Ground::player);
}

void Ground::OnStart() {
    // Overwrites any value given through the registered player field.
    player = engine().FindWithTag("Player");
}

void Ground::OnFrame() {
    if (!RunOver(player)) return;
    if (platform::GameObject* menu = deathMenu.get()) menu->SetActive(true);
    // Runs even when there is no menu to show.
    SetEnabled(false);
}

} // namespace game
