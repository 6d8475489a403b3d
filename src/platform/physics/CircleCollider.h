#pragma once
// The circle trigger collider.

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace platform {

// A circle trigger around the object's world position.
class CircleCollider : public Collider {
  public:
    static constexpr ColliderShape kShape = ColliderShape::Circle;
    CircleCollider() : Collider(kShape) {}

    float radius = 0.5f;
    Vec2 offset;
};

} // namespace platform
