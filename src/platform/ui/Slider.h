#pragma once
// The UI slider and the handlers its value calls.

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace platform {

// A horizontal slider; a new value reaches every handler of onValueChanged as its
// argument. Its object's Image is the track; `fill` covers the track up to the value and
// `handle` (a square as tall as the rect) sits at the value; an empty `handle` draws a
// plain white one, an empty `fill` none.
class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    HandlerList onValueChanged;
    Sprite handle;
    Sprite fill;

    // Clamps to the range; handlers run only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
};

} // namespace platform
