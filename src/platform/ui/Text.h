#pragma once
// The UI text label component.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace platform {

// A UI text label in its object's rect; shown while enabled.
class Text : public Component {
  public:
    std::string text;
    std::int32_t size = 32;
    Color color;
    std::string align = "center"; // left | center | right
};

} // namespace platform
