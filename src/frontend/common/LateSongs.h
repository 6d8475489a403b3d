#pragma once
// The sounds and the songs after the first picture: a front end that wants its first
// picture on the screen early hands the engine this output in front of its mixer. Nothing
// is heard before the first picture anyway (a browser allows no sound before the first
// tap). The sounds are made when the output opens; a song when it is first played, and it
// is forgotten once no voice plays it: of the songs, only the screen's own stay in memory.

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/LoadError.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetLibrary;
class Mixer;
} // namespace platform

namespace frontend {

class LateSongs final : public platform::AudioOutput {
  public:
    // The bank is the mixer's (`out`); both must outlive this output.
    LateSongs(platform::SoundBank& bank, platform::AudioOutput& out) : bank_(bank), out_(out) {}

    // Gives every sound and song of the folders its clip, empty until it is made: the
    // bank's clips never move after this, so a mixer that holds one is never left with a
    // dangling clip, and it skips an empty one.
    void Load(const platform::AssetLibrary& assets);

    // Until Open, every call is held, in order. Open synthesises every sound, makes the
    // songs the held plays need and hands the calls over; from then on calls go straight
    // through, and a play of a song not made yet makes it first.
    void Open(std::vector<platform::LoadError>& errors);
    // Open spread over calls, for a front end that keeps its frames short: each call makes
    // about `samples` more samples (one sound or one piece of a song at least) and is true
    // once the output is open. The same clips, sample for sample, and the same calls in
    // the same order as Open; calls go on being held until then.
    bool OpenSome(std::size_t samples, std::vector<platform::LoadError>& errors);
    // Once a frame, after the engine's: adds the problems of songs made since the last
    // call to `errors`, and empties every song that no voice of `mixer` (the output's
    // own) holds, so that the next play makes it again. Call where the mixer may be
    // touched (its lock held).
    void EndFrame(const platform::Mixer& mixer, std::vector<platform::LoadError>& errors);
    std::size_t songsLeft() const { return later_.size(); }
    std::size_t songsMade() const { return songs_.size() - later_.size(); }
    bool open() const { return open_; }

    void Play(const platform::AudioSource& source, const platform::AudioClip& clip,
              bool loop) override;
    void Pause(const platform::AudioSource& source) override;
    void Resume(const platform::AudioSource& source) override;
    void Stop(const platform::AudioSource& source) override;
    // A source that goes before Open takes its held calls with it: its address may be
    // another source's by the time the calls would be handed over.
    void Release(const platform::AudioSource& source) override;
    void MixerChanged(const std::string& parameter, float decibels) override;

  private:
    enum class Kind { Play, Pause, Resume, Stop, Mixer };
    struct Call {
        Kind kind;
        const platform::AudioSource* source = nullptr;
        platform::AudioClip clip;
        bool loop = false;
        std::string parameter;
        float decibels = 0.0f;
    };
    // Makes the song of this name if it is still to be made.
    void Make(const std::string& name, std::vector<platform::LoadError>* errors);
    void Take(Call call); // held before Open, handed over after
    void Forward(const Call& call);
    // A song made now that no voice of `mixer` holds.
    bool Unheld(const platform::ClipFile& song, const platform::Mixer& mixer) const;

    platform::SoundBank& bank_;
    platform::AudioOutput& out_;
    std::vector<platform::ClipFile> sounds_; // made by Open
    std::size_t nextSound_ = 0;              // the next one OpenSome makes
    // The song OpenSome is making, a piece a call.
    std::string makingName_;
    std::unique_ptr<platform::MusicRenderer> making_;
    std::vector<platform::ClipFile> songs_; // every song, in name order
    std::vector<platform::ClipFile> later_; // songs not made now, in name order
    std::vector<Call> held_;
    bool open_ = false;
    // Problems of songs made on demand, where no caller takes errors: reported by the next
    // EndFrame.
    std::vector<platform::LoadError> unreported_;
};

} // namespace frontend
