#include "run/Ground.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "run/PlayerController.h"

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
    platform::GameObject* character = player.get();
    const PlayerController* controller =
        character != nullptr ? character->GetComponent<PlayerController>() : nullptr;
    if (controller == nullptr || controller->health > 0) return;
    if (platform::GameObject* menu = deathMenu.get()) menu->SetActive(true);
    SetEnabled(false);
}

} // namespace game
