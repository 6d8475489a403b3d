#pragma once

namespace platform {
class Engine;
class Registry;
} // namespace platform

namespace game {

void RegisterRunComponents(platform::Registry& registry);

} // namespace game
