#pragma once

namespace platform {
class Engine;
class Registry;
} // namespace platform

namespace game {

void RegisterSpawningComponents(platform::Registry& registry);

} // namespace game
