#pragma once
// Where AudioSources' plays go, and the audio mixer's parameters in decibels.

#include "platform/assets/Assets.h"

#include <map>
#include <string>

namespace platform {

class AudioSource;

// Sound output behind AudioSource. The engine records every call for dumps; a front end
// plugs in a real output.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioSource& source, const AudioClip& clip, bool loop) = 0;
    virtual void Pause(const AudioSource& source) = 0;
    virtual void Resume(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // The source is going away (its object is removed, its scene unloaded): what it loops
    // stops, but a one-shot may play out, a click or a pickup heard across a scene change.
    // After this call the output must never treat another source at that address as this one.
    virtual void Release(const AudioSource& source) { Stop(source); }
    // A mixer parameter changed (decibels).
    virtual void MixerChanged(const std::string& parameter, float decibels) = 0;
};

// The audio mixer: float parameters in decibels ("volumeMusic", "volumeSounds").
class AudioMixer {
  public:
    void SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& out) const;
    const std::map<std::string, float>& parameters() const { return params_; }
    // Hands the output every parameter set so far, then each change.
    void SetOutput(AudioOutput* out);

  private:
    std::map<std::string, float> params_;
    AudioOutput* out_ = nullptr;
};

} // namespace platform
