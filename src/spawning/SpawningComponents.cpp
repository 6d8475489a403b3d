#include "spawning/SpawningComponents.h"

#include "platform/Registry.h"

namespace game {

void RegisterSpawningComponents(platform::Registry& registry) {
    (void)registry;
}

} // namespace game
