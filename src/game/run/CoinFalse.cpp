/*
 * Schedules the removal of its own object at the start step, with a delay of 0.1.
 */
#include "game/run/CoinFalse.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void CoinFalse::Register(platform::Registry& registry) {
    registry.Add<CoinFalse>("CoinFalse");
}

void CoinFalse::OnStart() {
    engine().Destroy(gameObject(), 0.1f);
}

} // namespace game
