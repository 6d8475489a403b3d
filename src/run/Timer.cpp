#include "run/Timer.h"

#include "platform/Engine.h"
#include "platform/Numeric.h"
#include "platform/Registry.h"

#include <cstdint>

namespace game {

void Timer::Register(platform::Registry& registry) {
    registry.Add<Timer>("Timer").field("timer", &Timer::timer);
}

void Timer::OnFrame() {
    platform::Text* label = timer.get();
    if (label == nullptr) return;
    // Whole seconds, the fraction dropped. The clamp keeps the conversion defined even
    // for a scene left running for decades.
    const float t = engine().levelTime();
    const float limit = 2147483520.0f; // the largest float below 2^31
    label->text = platform::FormatInt(static_cast<std::int32_t>(t < limit ? t : limit));
}

} // namespace game
