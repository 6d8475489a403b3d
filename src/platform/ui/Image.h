#pragma once
// The UI image component.

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A UI image filling its object's rect; shown while enabled.
class Image : public Component {
  public:
    Sprite sprite;
    Color color;
};

} // namespace platform
