#pragma once

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace platform {

// A horizontal slider; a new value reaches every handler of onValueChanged as its
// argument.
class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    HandlerList onValueChanged;

    // Clamps to the range; handlers run only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
};

} // namespace platform
