#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A circle trigger around the object's world position.
class CircleCollider : public Component {
  public:
    float radius = 0.5f;
    Vec2 offset;
};

} // namespace platform
