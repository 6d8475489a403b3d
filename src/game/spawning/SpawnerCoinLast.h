#pragma once

#include "game/spawning/SpawnerCoins.h"

namespace game {

// The coin spawner of the final level: its own schedule, and off for good once the level
// time passes 182 s.
class SpawnerCoinLast : public SpawnerCoins {
  public:
    SpawnerCoinLast() : SpawnerCoins(kFinalCoins, kFinalCoinTemplatesNeeded) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
