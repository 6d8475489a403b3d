#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Slider.h"

#include <string_view>

namespace platform {
class Registry;
}

namespace game {

// The music and sound-effect volumes (decibels): set by two sliders, applied to the
// mixer and kept in the store across launches.
class AudioSettings : public platform::Component {
  public:
    platform::MixerRef audioMixer;
    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Slider> soundsSlider;

    // Each set saves the store at once, so a volume survives even an abrupt exit.
    void SetVolumeMusic(float volume);
    void SetVolumeSounds(float volume);

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    void SetVolume(const char* parameter, std::string_view key, float volume);
};

} // namespace game
