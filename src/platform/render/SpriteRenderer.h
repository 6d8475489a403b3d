#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace platform {

// Draws a sprite at the object's world position; shown while enabled.
class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    std::int32_t order = 0; // sorting order: higher draws later
    Color color;
    Vec2 size{0.0f, 0.0f}; // world units; 0 takes the sprite's own size
};

} // namespace platform
