/*
 * Hands the engine's registry to the run, spawning, progress and menu registrars in turn, while
 * long-lived state is installed separately and comes from the progress code alone.
 */
#include "game/Game.h"

#include "game/menus/MenuComponents.h"
#include "game/progress/ProgressComponents.h"
#include "game/run/RunComponents.h"
#include "game/spawning/SpawningComponents.h"

#include "platform/core/Engine.h"

namespace game {

void RegisterGameComponents(platform::Registry& registry) {
    RegisterRunComponents(registry);
    RegisterSpawningComponents(registry);
    RegisterProgressComponents(registry);
    RegisterMenuComponents(registry);
}

void InstallGame(platform::Engine& engine) {
    InstallProgress(engine);
}

} // namespace game
