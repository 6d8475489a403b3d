#pragma once
// Plays the synthesised sounds and music of AudioSources: a voice per play, the music
// and sounds groups at the mixer's decibels, a master gain; a front end pulls samples.

#include "platform/core/Services.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SoundBank;

// Single-threaded: a front end whose audio device runs on another thread hands it over
// under a lock (SDL_LockAudioDevice) or through a queue.
class Mixer : public AudioOutput {
  public:
    static constexpr int kSampleRate = 48000;

    explicit Mixer(const SoundBank& sounds);

    // AudioOutput: the engine's AudioSources and its mixer parameters land here.
    void Play(const AudioSource& source, const AudioClip& clip, bool loop) override;
    void Pause(const AudioSource& source) override;
    void Resume(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void MixerChanged(const std::string& parameter, float decibels) override;

    // Writes `frames` interleaved stereo samples (2 * frames floats) in -1..1.
    void Mix(float* out, std::size_t frames);

    void SetMasterGain(float gain); // linear, default 1
    // The front end's own switches: mute, and the pause while the window is away.
    void SetMuted(bool muted);
    void SetSuspended(bool suspended);
    std::size_t activeVoices() const;
};

} // namespace platform
