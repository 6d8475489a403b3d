/*
 * Offers a ClickSound operation that plays the clip once on the referenced source, and stays
 * silent when that reference is empty.
 */
#include "game/menus/ButtonFX.h"

#include "platform/scene/Registry.h"

namespace game {

void ButtonFX::ClickSound() {
    if (auto* source = myFx.get()) source->PlayOneShot(clickFx);
}

void ButtonFX::Register(platform::Registry& registry) {
    registry.Add<ButtonFX>("ButtonFX")
        .field("myFx", &ButtonFX::myFx)
        .field("clickFx", &ButtonFX::clickFx)
        .op("ClickSound", &ButtonFX::ClickSound);
}

} // namespace game
