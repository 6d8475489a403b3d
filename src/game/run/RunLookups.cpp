/*
 * Finds the player's character for other run components, either afresh by tag or through a lookup
 * that remembers its last answer, and judges from its health whether the run is over.
 */
#include "game/run/RunLookups.h"

#include "platform/core/Engine.h"
#include "game/run/PlayerController.h"

namespace game {

PlayerController* TouchedCharacter(platform::Engine& engine) {
    platform::GameObject* object = engine.FindWithTag("Player").get();
    return object != nullptr ? object->GetComponent<PlayerController>() : nullptr;
}

PlayerController* CharacterLookup::Get(const platform::ObjectRef& player) {
    // The first call looks up, and later ones only when the reference differs. A character not
    // found is remembered too, so the same reference keeps giving null.
    if (!known_ || !(player == for_)) {
        known_ = true;
        for_ = player;
        platform::GameObject* object = player.get();
        character_ = object != nullptr ? object->GetRef<PlayerController>()
                                       : platform::Ref<PlayerController>();
    }
    // Absent once the object is gone, like the reference itself.
    return character_.get();
}

bool RunOver(const platform::ObjectRef& player, CharacterLookup& lookup) {
    const PlayerController* character = lookup.Get(player);
    return character != nullptr && character->health <= 0;
}

} // namespace game
