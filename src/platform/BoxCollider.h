#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// An axis-aligned box trigger around the object's world position.
class BoxCollider : public Component {
  public:
    Vec2 size{1.0f, 1.0f};
    Vec2 offset;
};

} // namespace platform
