/*
 * Registers the final level's enemy spawner under its scene name through RegisterAs.
 */
#include "game/spawning/SpawnerEnemiesLast.h"

namespace game {

void SpawnerEnemiesLast::Register(platform::Registry& registry) {
    RegisterAs<SpawnerEnemiesLast>(registry, "SpawnerEnemiesLast");
}

} // namespace game
