/*
 * Registers the coin and decides by the other object's tag how a contact ends it; a tag outside
 * the three tested leaves it in play.
 */
#include "game/run/Coin.h"

#include "platform/core/Engine.h"
#include "game/run/Mover.h"

namespace game {

void Coin::Register(platform::Registry& registry) {
    RegisterAs<Coin>(registry, "Coin");
}

void Coin::OnContact(std::string_view otherTag) {
    if (otherTag == "Player") {
        engine().Spawn(coinEffect, gameObject().position());
        engine().Destroy(gameObject());
    } else if (otherTag == "Wall" || otherTag == "Enemy") {
        engine().Destroy(gameObject());
    }
}

} // namespace game
