/*
 * Makes the final level's wave spawner available to scenes, with the fields and the template check
 * that RegisterAs gives every WaveSpawner.
 */
#include "game/spawning/FinalLevelWaveSpawner.h"

namespace game {

void FinalLevelWaveSpawner::Register(platform::Registry& registry) {
    RegisterAs<FinalLevelWaveSpawner>(registry, "SpawnerEnemiesLast");
}

} // namespace game
