#pragma once
// The component that draws a sprite in the world.

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace platform {

class Animator;

// Draws a sprite at the object's world position (at the sprite's pivot); shown while
// enabled. Animated sprites play by their own rate from the start of the level.
class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    std::int32_t order = 0; // sorting order: higher draws later
    Color color;
    Vec2 size{0.0f, 0.0f}; // world units; 0 takes the sprite's own size
    bool flipX = false;
    bool flipY = false;
    // A layer that moves sideways by itself (world units per second, positive to the
    // right) and repeats to fill the view's width, as backgrounds and parallax layers do.
    // `tile` repeats it without moving.
    float scroll = 0.0f;
    bool tile = false;
    // A hit flash: while `flashTime` seconds have not passed since `flashAnimator` last
    // fired `flashTrigger` (any trigger when empty), the sprite draws as a white silhouette.
    Ref<Animator> flashAnimator;
    std::string flashTrigger;
    float flashTime = 0.1f;
};

} // namespace platform
