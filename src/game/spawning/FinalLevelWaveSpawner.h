#pragma once

#include "game/spawning/WaveSpawner.h"

namespace game {

// The enemy wave spawner of the final level: larger waves early on, and off for good once
// the level time passes 182 s.
class FinalLevelWaveSpawner : public WaveSpawner {
  public:
    FinalLevelWaveSpawner() : WaveSpawner(kFinalWaves) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
