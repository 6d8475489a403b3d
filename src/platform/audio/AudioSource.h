#pragma once
// The component that plays clips on the mixer's music or sounds group.

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"

#include <string>

namespace platform {

class AudioOutput;

// Plays clips on the "music" or "sounds" group of the mixer. A looping source with a
// clip starts playing at its creation step (the scene's music); so does a one-shot
// source marked `playOnCreate`, once (a screen's sound as it first opens, an effect's as
// it is spawned).
class AudioSource : public Component {
  public:
    AudioSource() = default;
    ~AudioSource() override; // its music stops with it; its one-shots play out
    std::string group = "sounds";
    AudioClip clip;
    bool loop = false;
    bool playOnCreate = false;

    // Plays a clip once over whatever the source plays; an empty clip does nothing.
    void PlayOneShot(const AudioClip& c);
    void Play(); // the source's own clip
    void Pause();
    void UnPause();
    bool isPaused() const { return paused_; }

  protected:
    void OnCreate() override;

  private:
    AudioOutput* Output();
    bool paused_ = false;
    Engine* played_ = nullptr; // the engine whose output it played on, if it ever did
};

} // namespace platform
