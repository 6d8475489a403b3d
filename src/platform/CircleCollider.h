#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// A circle trigger around the object's world position.
class CircleCollider : public Component {
  public:
    float radius = 0.5f;
    Vec2 offset;
};

} // namespace platform
