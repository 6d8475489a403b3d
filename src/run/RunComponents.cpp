#include "run/RunComponents.h"

#include "platform/Registry.h"

namespace game {

void RegisterRunComponents(platform::Registry& registry) {
    (void)registry;
}

} // namespace game
