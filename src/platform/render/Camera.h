#pragma once
// The camera the world is seen through, and its shake.

#include "platform/core/Component.h"

namespace platform {

// The world is seen through the camera object tagged "MainCamera". Its Animator's
// "shake" and "shake2" triggers shake the view: an offset of `...Strength` world units
// at the trigger that dies down to nothing over `...Time` seconds of level time.
class Camera : public Component {
  public:
    float size = 1.2f; // orthographic half-height, world units
    float shakeStrength = 0.03f;
    float shakeTime = 0.15f;
    float shake2Strength = 0.08f;
    float shake2Time = 0.3f;
};

} // namespace platform
