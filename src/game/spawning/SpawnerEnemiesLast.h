#pragma once

#include "game/spawning/SpawnerEnemies.h"

namespace game {

// The enemy wave spawner of the final level: larger waves early on, and off for good once
// the level time passes 182 s.
class SpawnerEnemiesLast : public SpawnerEnemies {
  public:
    SpawnerEnemiesLast() : SpawnerEnemies(kFinalWaves) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
