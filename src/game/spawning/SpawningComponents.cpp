/*
 * Gathers the registration of the spawners and the tutorial's finish marker in one call. The names
 * passed to the registry are separate strings, not the class names: WaveSpawner goes in as
 * "SpawnerEnemies" and TutorialSpawner as "SpawnerFirst".
 */
#include "game/spawning/SpawningComponents.h"

#include "game/spawning/CoinSpawner.h"
#include "game/spawning/EndMarkerSpawner.h"
#include "game/spawning/FinalLevelCoinSpawner.h"
#include "game/spawning/FinalLevelWaveSpawner.h"
#include "game/spawning/TutorialFinish.h"
#include "game/spawning/TutorialSpawner.h"
#include "game/spawning/WaveSpawner.h"
#include "platform/scene/Registry.h"

namespace game {

void RegisterSpawningComponents(platform::Registry& registry) {
    WaveSpawner::Register(registry);
    FinalLevelWaveSpawner::Register(registry);
    CoinSpawner::Register(registry);
    FinalLevelCoinSpawner::Register(registry);
    EndMarkerSpawner::Register(registry);
    TutorialSpawner::Register(registry);
    TutorialFinish::Register(registry);
}

} // namespace game
