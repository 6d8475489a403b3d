#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// An axis-aligned box trigger around the object's world position.
class BoxCollider : public Component {
  public:
    Vec2 size{1.0f, 1.0f};
    Vec2 offset;
};

} // namespace platform
