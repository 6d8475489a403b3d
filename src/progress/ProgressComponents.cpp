/*
 * Both functions do nothing; the casts to void only silence unused-parameter warnings.
 */
#include "progress/ProgressComponents.h"

#include "platform/Registry.h"

namespace game {

void RegisterProgressComponents(platform::Registry& registry) {
    (void)registry;
}

void InstallProgress(platform::Engine& engine) {
    (void)engine;
}

} // namespace game
