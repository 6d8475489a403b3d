#pragma once

#include "platform/core/Component.h"

namespace platform {

// The world is seen through the camera object tagged "MainCamera".
class Camera : public Component {
  public:
    float size = 1.2f; // orthographic half-height, world units
};

} // namespace platform
