/*
 * Compares the value after clamping with the old one, so pushing a slider beyond the end it
 * already rests on calls no handler.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace platform {

void Slider::SetValueWithoutNotify(float v) {
    value = std::clamp(v, minValue, maxValue);
}

void Slider::SetValue(float v) {
    const float old = value;
    SetValueWithoutNotify(v);
    if (value == old) return;
    const OpArg arg = OpArg::Number(value);
    InvokeHandlers(onValueChanged, &arg);
}

} // namespace platform
