/*
 * Resolves a hazard's contacts by the other object's tag, with the damage carried as state from
 * one contact to the next.
 */
#include "game/run/Enemy.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "game/run/Mover.h"
#include "game/run/PlayerController.h"
#include "game/run/RunLookups.h"

namespace game {

void Enemy::Register(platform::Registry& registry) {
    RegisterAs<Enemy>(registry, "Enemy");
}

void Enemy::OnContact(std::string_view otherTag) {
    if (otherTag == "Player") {
        SpawnEffect();
        // With damage at 1, three hearts become two; after a shield contact damage is 0 and all
        // three stay.
        if (PlayerController* character = TouchedCharacter(engine()))
            character->health = platform::SaturatingSub(character->health, damage);
        engine().Destroy(gameObject());
    } else if (otherTag == "Wall") {
        SpawnEffect();
        engine().Destroy(gameObject());
    } else if (otherTag == "Shield") {
        // Needed because removal waits for the end of the frame, so the character's contact can
        // still arrive after this one.
        damage = 0;
        SpawnEffect();
        engine().Destroy(gameObject());
    } else {
        damage = 1;
    }
}

void Enemy::SpawnEffect() {
    engine().Spawn(effect, gameObject().position());
}

} // namespace game
