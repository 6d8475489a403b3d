/*
 * Writes the level time to a text label every frame, cut to whole seconds: 59.9 shows as 59.
 */
#include "game/run/RunClock.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <cstdint>

namespace game {

void RunClock::Register(platform::Registry& registry) {
    registry.Add<RunClock>("Timer").field("timer", &RunClock::timer);
}

void RunClock::OnFrame() {
    platform::Text* label = timer.get();
    // Without a label the step does nothing and tries again next frame.
    if (label == nullptr) return;
    // Whole seconds, the fraction dropped.
    label->text = platform::FormatInt(platform::TruncateToInt32(engine().levelTime()));
}

} // namespace game
