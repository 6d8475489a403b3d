#pragma once
// Plays the synthesised sounds and music of AudioSources: a voice per play, the music
// and sounds groups at the mixer's decibels, a master gain; a front end pulls samples.

#include "platform/audio/AudioOutput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class SoundBank;
struct SoundClip;

// Single-threaded: a front end whose audio device runs on another thread hands it over
// under a lock (SDL_LockAudioDevice) or through a queue.
//
// Every play of a source is a voice of its own, so clips play over each other; a
// looping play replaces the source's earlier looping one (a source has one music).
// Pause, resume and stop act on the source's voices only, and fade over a few
// milliseconds rather than click. A source is known only by its address: the mixer never
// reads a source after the call that names it, and an AudioSource releases its voices
// when it goes. The bank must outlive the mixer and stay as it is while the mixer plays.
class Mixer : public AudioOutput {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr std::size_t kMaxVoices = 32; // a play beyond takes the oldest voice's place

    explicit Mixer(const SoundBank& sounds);

    // AudioOutput: the engine's AudioSources and its mixer parameters land here.
    void Play(const AudioSource& source, const AudioClip& clip, bool loop) override;
    void Pause(const AudioSource& source) override;
    void Resume(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    // Its looping and paused voices fade out; its other one-shots play to their end, no
    // longer its own.
    void Release(const AudioSource& source) override;
    // "volumeMusic" and "volumeSounds" set their group's gain to 10^(dB/20); -80 dB and
    // below is silence.
    void MixerChanged(const std::string& parameter, float decibels) override;

    // Writes `frames` interleaved stereo samples (2 * frames floats) in -1..1. Never
    // allocates; with nothing playing it only clears `out`.
    void Mix(float* out, std::size_t frames);

    void SetMasterGain(float gain); // linear, default 1
    // The front end's own switches: mute (voices go on, unheard), and the pause while the
    // window is away (nothing moves until it comes back).
    void SetMuted(bool muted);
    void SetSuspended(bool suspended);
    // Voices playing now: neither paused nor stopped.
    std::size_t activeVoices() const;
    // Whether a voice still reads this clip: playing, paused or fading out.
    bool Holds(const SoundClip& clip) const;

    // The linear gain of a group ("music" or "sounds"; any other name is "sounds").
    float groupGain(const std::string& group) const;

  private:
    enum Group : std::uint8_t { kSounds = 0, kMusic = 1 };
    struct Voice {
        const void* source = nullptr;
        const SoundClip* clip = nullptr; // nullptr: the voice is free
        std::size_t pos = 0;             // in the clip, once round
        std::size_t piece = 0;           // of a song's pieces, the one `pos` is in or before
        std::size_t pieceStart = 0;
        std::uint64_t serial = 0; // start order, to pick the oldest
        Group group = kSounds;
        bool loop = false;
        bool paused = false;
        bool stopping = false;
        bool firstPass = true;
        float gain = 0.0f; // applied now, ramping toward `target`
        float target = 0.0f;
        float step = 0.0f;
        std::size_t rampLeft = 0;
    };

    float TargetOf(const Voice& v) const;
    void MixVoice(Voice& v, float* out, std::size_t frames);
    Voice& FreeVoice();

    const SoundBank& bank_;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, 2> groups_{1.0f, 1.0f};
    float master_ = 1.0f;
    bool muted_ = false;
    bool suspended_ = false;
    std::uint64_t serial_ = 0;
};

} // namespace platform
