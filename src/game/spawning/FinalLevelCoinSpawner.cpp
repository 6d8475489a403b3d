/*
 * Registers this spawner with the fields and template check of CoinSpawner.
 */
#include "game/spawning/FinalLevelCoinSpawner.h"

namespace game {

void FinalLevelCoinSpawner::Register(platform::Registry& registry) {
    RegisterAs<FinalLevelCoinSpawner>(registry, "SpawnerCoinLast");
}

} // namespace game
