#pragma once
// The box trigger collider.

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace platform {

// An axis-aligned box trigger around the object's world position.
class BoxCollider : public Collider {
  public:
    static constexpr ColliderShape kShape = ColliderShape::Box;
    BoxCollider() : Collider(kShape) {}

    Vec2 size{1.0f, 1.0f};
    Vec2 offset;
};

} // namespace platform
