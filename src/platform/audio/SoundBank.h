#pragma once
// Every sound of assets/sounds and every song of assets/music, synthesised once into
// 48 kHz mono samples, looked up by clip name.

#include "platform/audio/SoundFormat.h"
#include "platform/audio/Synth.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetLibrary;
struct LoadError;

struct SoundClip : ClipSamples { // 48 kHz mono, in steps of kSampleUnit
    std::string name;
    bool music = false;
};

// One file of assets/sounds (a sound) or assets/music (a song), decoded.
struct SoundFileContents {
    bool music = false;
    SoundDesc sound;
    MusicDesc song;
};
// false, with errors naming the file and the place, when the file is bad.
bool ReadSoundFile(const std::filesystem::path& file, bool music, SoundFileContents& out,
                   std::vector<LoadError>& errors);

// One clip's file as the bank finds it: the first folder's, a sound before a song.
struct ClipFile {
    std::string name;
    std::filesystem::path file;
    bool music = false;
};
// Every clip the asset folders hold, in name order.
std::vector<ClipFile> FindClipFiles(const AssetLibrary& assets);

class SoundBank {
  public:
    // Synthesises every sound and song the asset folders hold, the one a clip name finds
    // first (the folders in order, assets/sounds before assets/music), replacing what the
    // bank held. false with errors (file and place) when any file is bad; the good ones
    // are kept, so the game plays on with the rest.
    bool Load(const AssetLibrary& assets, std::vector<LoadError>& errors);
    // Synthesises one clip from its file into the clip of its name, in that clip's place
    // when the bank has one; false with errors when the file is bad (the bank keeps what
    // it had).
    bool LoadClip(const ClipFile& clip, std::vector<LoadError>& errors);

    // Adds or replaces one clip from a description (tools and tests).
    void Add(const std::string& name, const SoundDesc& sound);
    void Add(const std::string& name, const MusicDesc& song);

    // Puts a song made elsewhere (a MusicRenderer spread over a front end's frames) into
    // the clip of its name.
    void AddMade(const std::string& name, ClipSamples song);

    // Gives a clip of this name its place, empty, unless the bank has one: a front end
    // that makes its clips later hands out places that never move.
    void Reserve(const std::string& name, bool music);
    // Empties the clip of this name, keeping its place (a mixer skips an empty clip): its
    // samples' memory goes back. A mixer must not be playing it.
    void Empty(std::string_view name);

    const SoundClip* Find(std::string_view name) const; // nullptr when absent
    std::size_t size() const { return clips_.size(); }
    const SoundClip& Get(std::size_t index) const { return clips_[index]; }

  private:
    SoundClip& Slot(const std::string& name);
    std::vector<SoundClip> clips_; // sorted by name
};

} // namespace platform
