/*
 * Finds the character's controller, by tag or through a handle the caller holds, and tells whether
 * its health has run out.
 */
#include "run/RunLookups.h"

#include "platform/core/Engine.h"
#include "run/PlayerController.h"

namespace game {

PlayerController* TouchedCharacter(platform::Engine& engine) {
    platform::GameObject* object = engine.FindWithTag("Player").get();
    // Also null when the tagged object has no PlayerController, so callers must check.
    return object != nullptr ? object->GetComponent<PlayerController>() : nullptr;
}

bool RunOver(const platform::ObjectRef& player) {
    platform::GameObject* object = player.get();
    const PlayerController* character =
        object != nullptr ? object->GetComponent<PlayerController>() : nullptr;
    return character != nullptr && character->health <= 0;
}

} // namespace game
