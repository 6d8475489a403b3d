#pragma once
// The base of trigger colliders and their shapes.

#include "platform/core/Component.h"

#include <cstdint>

namespace platform {

// The shapes a trigger collider can have; each collider type declares its own.
enum class ColliderShape : std::uint8_t { Box, Circle };

// Base of the trigger colliders: the contact phase finds them by this type once, when
// they are added, and reads their shape from here every frame without a cast.
class Collider : public Component {
  public:
    ColliderShape shape() const { return shape_; }

  protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

  private:
    ColliderShape shape_;
};

} // namespace platform
