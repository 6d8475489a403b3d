/*
 * Registers the final level's coin spawner under its scene name through RegisterAs.
 */
#include "game/spawning/SpawnerCoinLast.h"

namespace game {

void SpawnerCoinLast::Register(platform::Registry& registry) {
    RegisterAs<SpawnerCoinLast>(registry, "SpawnerCoinLast");
}

} // namespace game
