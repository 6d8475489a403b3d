#include "run/RunLookups.h"

#include "platform/Engine.h"
#include "run/PlayerController.h"

namespace game {

PlayerController* TouchedCharacter(platform::Engine& engine) {
    platform::GameObject* object = engine.FindWithTag("Player").get();
    return object != nullptr ? object->GetComponent<PlayerController>() : nullptr;
}

} // namespace game
