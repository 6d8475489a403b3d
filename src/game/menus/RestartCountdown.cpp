#include "game/menus/RestartCountdown.h"

#include "game/menus/DeathMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <cmath>
#include <cstdint>

namespace game {

void RestartCountdown::Show() {
    auto* text = label.get();
    if (text == nullptr) return;
    auto* menu = deathMenu.get();
    const double left = menu != nullptr ? engine().InvokeTimeLeft(*menu, "Restart") : -1.0;
    if (left < 0.0) {
        text->text.clear();
        return;
    }
    // Whole seconds, rounded up: the last second reads 1, never 0, until the restart. The
    // due time is the level time plus the delay, which does not always subtract back to
    // the delay exactly: a microsecond over a whole second is that second.
    const auto seconds = static_cast<std::int32_t>(std::ceil(left - 1e-6));
    text->text = caption + platform::FormatInt(seconds < 1 ? 1 : seconds);
}

void RestartCountdown::Register(platform::Registry& registry) {
    registry.Add<RestartCountdown>("RestartCountdown")
        .field("deathMenu", &RestartCountdown::deathMenu)
        .field("label", &RestartCountdown::label)
        .field("caption", &RestartCountdown::caption);
}

} // namespace game
