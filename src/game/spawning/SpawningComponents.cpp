#include "game/spawning/SpawningComponents.h"

#include "platform/scene/Registry.h"
#include "game/spawning/Finish.h"
#include "game/spawning/SpawnerCoinLast.h"
#include "game/spawning/SpawnerCoins.h"
#include "game/spawning/SpawnerEnemies.h"
#include "game/spawning/SpawnerEnemiesLast.h"
#include "game/spawning/SpawnerFirst.h"
#include "game/spawning/SpawnerLast.h"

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
