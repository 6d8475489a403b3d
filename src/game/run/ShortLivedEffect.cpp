/*
 * Asks the engine once, at the start step, for a delayed removal, so no frame step has to count
 * down.
 */
#include "game/run/ShortLivedEffect.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void ShortLivedEffect::Register(platform::Registry& registry) {
    registry.Add<ShortLivedEffect>("CoinFalse");
}

void ShortLivedEffect::OnStart() {
    engine().Destroy(gameObject(), 0.1f);
}

} // namespace game
