/*
 * Passes one registry through the static Register of each spawner and of Finish in turn; a new
 * spawning component needs its own include and call here to be registered by this function.
 */
#include "spawning/SpawningComponents.h"

#include "platform/scene/Registry.h"
#include "spawning/Finish.h"
#include "spawning/SpawnerCoinLast.h"
#include "spawning/SpawnerCoins.h"
#include "spawning/SpawnerEnemies.h"
#include "spawning/SpawnerEnemiesLast.h"
#include "spawning/SpawnerFirst.h"
#include "spawning/SpawnerLast.h"

namespace game {

void RegisterSpawningComponents(platform::Registry& registry) {
    SpawnerEnemies::Register(registry);
    SpawnerEnemiesLast::Register(registry);
    SpawnerCoins::Register(registry);
    SpawnerCoinLast::Register(registry);
    SpawnerLast::Register(registry);
    SpawnerFirst::Register(registry);
    Finish::Register(registry);
}

} // namespace game
