#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// A UI image filling its object's rect; shown while enabled.
class Image : public Component {
  public:
    Sprite sprite;
    Color color;
};

} // namespace platform
