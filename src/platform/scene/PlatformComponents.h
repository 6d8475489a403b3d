#pragma once

namespace platform {

class Registry;

// Camera, Animator, the colliders, renderers, UI and audio components.
void RegisterPlatformComponents(Registry& registry);

} // namespace platform
