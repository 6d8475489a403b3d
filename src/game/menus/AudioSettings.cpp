/*
 * Carries the two stored volumes between the sliders, the mixer and the store. At start the stored
 * values go to the sliders and then through the same setters that the registered operations
 * expose, so both routes end in SetVolume.
 */
#include "game/menus/AudioSettings.h"

#include "platform/core/Engine.h"
#include "game/progress/StoredKeys.h"

namespace game {

namespace {
constexpr const char* kMusicParameter = "volumeMusic";
constexpr const char* kSoundsParameter = "volumeSounds";
} // namespace

void AudioSettings::OnStart() {
    const auto& store = engine().store();
    // A slider reference may be empty; the volume is still applied below.
    if (auto* s = musicSlider.get()) s->SetValue(store.GetFloat(keys::kVolumeMusic));
    if (auto* s = soundsSlider.get()) s->SetValue(store.GetFloat(keys::kVolumeSounds));
    // Applied whether or not the sliders' handlers already did it above.
    SetVolumeMusic(store.GetFloat(keys::kVolumeMusic));
    SetVolumeSounds(store.GetFloat(keys::kVolumeSounds));
}

// Without a mixer asset only the mixer step is skipped: the value is still stored and saved, so
// the next start reads it back.
void AudioSettings::SetVolume(const char* parameter, std::string_view key, float volume) {
    if (!audioMixer.empty()) engine().mixer().SetFloat(parameter, volume);
    auto& store = engine().store();
    store.SetFloat(key, volume);
    store.Save();
}

void AudioSettings::SetVolumeMusic(float volume) {
    SetVolume(kMusicParameter, keys::kVolumeMusic, volume);
}

void AudioSettings::SetVolumeSounds(float volume) {
    SetVolume(kSoundsParameter, keys::kVolumeSounds, volume);
}

void AudioSettings::Register(platform::Registry& registry) {
    registry.Add<AudioSettings>("AudioSettings")
        .field("audioMixer", &AudioSettings::audioMixer)
        .field("musicSlider", &AudioSettings::musicSlider)
        .field("soundsSlider", &AudioSettings::soundsSlider)
        .op("SetVolumeMusic", &AudioSettings::SetVolumeMusic)
        .op("SetVolumeSounds", &AudioSettings::SetVolumeSounds);
}

} // namespace game
