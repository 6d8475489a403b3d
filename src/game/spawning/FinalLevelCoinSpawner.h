#pragma once

#include "game/spawning/CoinSpawner.h"

namespace game {

// The coin spawner of the final level: its own schedule, and off for good once the level
// time passes 182 s.
class FinalLevelCoinSpawner : public CoinSpawner {
  public:
    FinalLevelCoinSpawner() : CoinSpawner(kFinalCoins, kFinalCoinTemplatesNeeded) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
