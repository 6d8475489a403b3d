#pragma once

namespace platform {
class Engine;
class Registry;
} // namespace platform

namespace game {

void RegisterProgressComponents(platform::Registry& registry);

// The ten currency counters in the dump, read from the engine's long-lived state.
void InstallProgress(platform::Engine& engine);

} // namespace game
