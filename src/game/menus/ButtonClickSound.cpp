/*
 * Plays a one-shot click through a referenced audio source when the registered ClickSound
 * operation is called; with no source set, the call does nothing.
 */
#include "game/menus/ButtonClickSound.h"

#include "platform/scene/Registry.h"

namespace game {

void ButtonClickSound::ClickSound() {
    if (auto* source = myFx.get()) source->PlayOneShot(clickFx);
}

void ButtonClickSound::Register(platform::Registry& registry) {
    registry.Add<ButtonClickSound>("ButtonFX")
        .field("myFx", &ButtonClickSound::myFx)
        .field("clickFx", &ButtonClickSound::clickFx)
        .op("ClickSound", &ButtonClickSound::ClickSound);
}

} // namespace game
