#include "game/Game.h"

#include "menus/MenuComponents.h"
#include "progress/ProgressComponents.h"
#include "run/RunComponents.h"
#include "spawning/SpawningComponents.h"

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
