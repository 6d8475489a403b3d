/*
 * Shows the level time on a text label, refreshed every frame and cut to whole seconds: 75.8 shows
 * as 75.
 */
#include "game/run/Timer.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <cstdint>

namespace game {

void Timer::Register(platform::Registry& registry) {
    registry.Add<Timer>("Timer").field("timer", &Timer::timer);
}

void Timer::OnFrame() {
    platform::Text* label = timer.get();
    // With no label to write to, the frame is skipped and the component stays enabled.
    if (label == nullptr) return;
    // Whole seconds, the fraction dropped.
    label->text = platform::FormatInt(platform::TruncateToInt32(engine().levelTime()));
}

} // namespace game
