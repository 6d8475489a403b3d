#pragma once

#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

namespace platform {
class Registry;
}

namespace game {

// The click sound of buttons that call it.
class ButtonClickSound : public platform::Component {
  public:
    platform::Ref<platform::AudioSource> myFx;
    platform::AudioClip clickFx;

    // Plays the click once over whatever the source already plays.
    void ClickSound();

    static void Register(platform::Registry& registry);
};

} // namespace game
