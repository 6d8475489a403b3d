#pragma once
// Registers the engine's own component types.

namespace platform {

class Registry;

// Camera, Animator, the colliders, renderers, UI and audio components.
void RegisterPlatformComponents(Registry& registry);

} // namespace platform
