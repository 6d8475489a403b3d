#pragma once

namespace platform {
class Engine;
class Registry;
} // namespace platform

namespace game {

// Every component type of the game, folder by folder.
void RegisterGameComponents(platform::Registry& registry);

// Hooks the game's long-lived state into a fresh engine (dump sections and the like).
void InstallGame(platform::Engine& engine);

} // namespace game
