#pragma once

#include "platform/Assets.h"
#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Handles.h"

namespace platform {
class Registry;
}

namespace game {

// The click sound of buttons that call it.
class ButtonFX : public platform::Component {
  public:
    platform::Ref<platform::AudioSource> myFx;
    platform::AudioClip clickFx;

    // Plays the click once over whatever the source already plays.
    void ClickSound();

    static void Register(platform::Registry& registry);
};

} // namespace game
