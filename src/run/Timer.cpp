/*
 * Writes the level time into a text label on each frame step, and does nothing while there is no
 * label.
 */
#include "run/Timer.h"

#include "platform/Engine.h"
#include "platform/Numeric.h"
#include "platform/Registry.h"

#include <cstdint>

namespace game {

void Timer::Register(platform::Registry& registry) {
    registry.Add<Timer>("Timer").field("timer", &Timer::timer);
}

// At 61.9 s the label reads 61, with no minutes split off.
void Timer::OnFrame() {
    platform::Text* label = timer.get();
    if (label == nullptr) return;
    // Whole seconds, the fraction dropped.
    label->text = platform::FormatInt(platform::TruncateToInt32(engine().levelTime()));
}

} // namespace game
