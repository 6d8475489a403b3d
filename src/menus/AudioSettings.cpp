/*
 * Carries the music and sound volumes between the store, the sliders and the mixer. The start step
 * reads the stored values into the sliders and applies them; later changes come in through the two
 * registered operations. Both paths end in SetVolume, which sets the mixer and saves.
 */
#include "menus/AudioSettings.h"

#include "platform/Engine.h"

namespace game {

namespace {
// The mixer parameters and the store keys differ only in the case of the first letter, so they are
// easy to swap by mistake.
constexpr const char* kMusicParameter = "volumeMusic";
constexpr const char* kSoundsParameter = "volumeSounds";
constexpr const char* kMusicKey = "VolumeMusic";
constexpr const char* kSoundsKey = "VolumeSounds";
} // namespace

void AudioSettings::OnStart() {
    const auto& store = engine().store();
    // The store is read again further down instead of reusing this value, so whatever a slider's
    // handler stored in between is what gets applied.
    if (auto* s = musicSlider.get()) s->SetValue(store.GetFloat(kMusicKey));
    if (auto* s = soundsSlider.get()) s->SetValue(store.GetFloat(kSoundsKey));
    // Applied whether or not the sliders' handlers already did it above.
    SetVolumeMusic(store.GetFloat(kMusicKey));
    SetVolumeSounds(store.GetFloat(kSoundsKey));
}

void AudioSettings::SetVolume(const char* parameter, const char* key, float volume) {
    // With no mixer assigned the volume is still stored, only not heard.
    if (!audioMixer.empty()) engine().mixer().SetFloat(parameter, volume);
    auto& store = engine().store();
    store.SetFloat(key, volume);
    // Saves on each call, so the start step alone saves at least twice.
    store.Save();
}

void AudioSettings::SetVolumeMusic(float volume) {
    SetVolume(kMusicParameter, kMusicKey, volume);
}

void AudioSettings::SetVolumeSounds(float volume) {
    SetVolume(kSoundsParameter, kSoundsKey, volume);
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
