#pragma once
// Registers the engine's own component types: their names, fields, operations and checks as
// scenes write them. Each component's body stands beside its header.

namespace platform {

class Registry;

// Camera, Animator, the colliders, renderers, UI and audio components.
void RegisterPlatformComponents(Registry& registry);

} // namespace platform
