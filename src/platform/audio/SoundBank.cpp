/*
 * Turns the sound and song files of the asset folders into rendered clips, kept in one vector
 * sorted by name. A load goes from FindClipFiles, which settles one file per name, through
 * ReadSoundFile, which decodes it, to an Add that renders into the clip Slot finds or inserts.
 * Lookups are binary searches, so new clips enter through Slot alone, which keeps the order.
 * Inserting a name may move the clips, so a pointer from Find holds only until then or the next
 * Load; replacing or emptying a clip leaves it where it is.
 */
#include "platform/audio/SoundBank.h"

#include "platform/assets/AssetLibrary.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

bool ReadSoundFile(const fs::path& file, bool music, SoundFileContents& out,
                   std::vector<LoadError>& errors) {
    out = SoundFileContents{};
    out.music = music;
    nlohmann::json j;
    std::string error;
    if (!AssetLibrary::ReadJson(file, j, error)) {
        errors.push_back({file.string() + ": " + error});
        return false;
    }
    return music ? DecodeMusic(j, file.string(), out.song, errors)
                 : DecodeSound(j, file.string(), out.sound, errors);
}

std::vector<ClipFile> FindClipFiles(const AssetLibrary& assets) {
    // Every name any folder holds; the library then says which file a clip plays.
    std::set<std::string> names;
    for (const fs::path& folder : assets.folders()) {
        for (const char* kind : {"sounds", "music"}) {
            std::error_code ec;
            // A folder without this subfolder sets `ec` and the loop never starts; a failed step
            // sets it too and ends that subfolder alone.
            for (fs::directory_iterator it(folder / kind, ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (it->path().extension() == ".json") names.insert(it->path().stem().string());
            }
        }
    }
    std::vector<ClipFile> clips;
    for (const std::string& name : names) {
        auto file = assets.SoundFile(name);
        if (!file) continue; // a name no clip can use
        const bool music = file->parent_path().filename() == "music";
        clips.push_back({name, std::move(*file), music});
    }
    return clips;
}

bool SoundBank::Load(const AssetLibrary& assets, std::vector<LoadError>& errors) {
    clips_.clear();
    bool ok = true;
    // LoadClip stands before `ok`, so the && cannot skip it: a bad file makes the result false,
    // and those after it still load.
    for (const ClipFile& clip : FindClipFiles(assets))
        ok = LoadClip(clip, errors) && ok;
    return ok;
}

bool SoundBank::LoadClip(const ClipFile& clip, std::vector<LoadError>& errors) {
    SoundFileContents contents;
    if (!ReadSoundFile(clip.file, clip.music, contents, errors)) return false;
    if (clip.music)
        Add(clip.name, contents.song);
    else
        Add(clip.name, contents.sound);
    return true;
}

SoundClip& SoundBank::Slot(const std::string& name) {
    // Finds the first clip whose name is not below `name`: the clip itself, or the spot where a
    // new one keeps the order.
    auto it = std::lower_bound(clips_.begin(), clips_.end(), name,
                               [](const SoundClip& c, const std::string& n) { return c.name < n; });
    if (it == clips_.end() || it->name != name) {
        it = clips_.insert(it, SoundClip{});
        it->name = name;
    }
    return *it;
}

void SoundBank::Add(const std::string& name, const SoundDesc& sound) {
    SoundClip& clip = Slot(name);
    clip.music = false;
    // A song may have held this place before; with its pieces left over, Flat() would cut the new
    // samples up by the old ranges.
    clip.intro.clear();
    clip.pieces.clear();
    std::vector<float> samples;
    RenderSound(sound, samples);
    clip.samples.resize(samples.size());
    ToSamples(samples.data(), samples.size(), clip.samples.data());
    clip.length = clip.samples.size();
}

void SoundBank::Add(const std::string& name, const MusicDesc& song) {
    SoundClip& clip = Slot(name);
    clip.music = true;
    RenderMusic(song, clip);
}

void SoundBank::AddMade(const std::string& name, ClipSamples song) {
    SoundClip& clip = Slot(name);
    clip.music = true;
    // Assigns the samples' part only, so the name that the sorting rests on stays.
    static_cast<ClipSamples&>(clip) = std::move(song);
}

void SoundBank::Reserve(const std::string& name, bool music) {
    if (Find(name) == nullptr) Slot(name).music = music;
}

void SoundBank::Empty(std::string_view name) {
    auto clip = std::lower_bound(clips_.begin(), clips_.end(), name,
                                 [](const SoundClip& c, std::string_view n) { return c.name < n; });
    if (clip == clips_.end() || clip->name != name) return;
    // Swapped out rather than cleared, so that the memory itself goes.
    std::vector<Sample>().swap(clip->samples);
    std::vector<Sample>().swap(clip->intro);
    std::vector<Piece>().swap(clip->pieces);
    clip->length = 0;
}

const SoundClip* SoundBank::Find(std::string_view name) const {
    auto it = std::lower_bound(clips_.begin(), clips_.end(), name,
                               [](const SoundClip& c, std::string_view n) { return c.name < n; });
    return it != clips_.end() && it->name == name ? &*it : nullptr;
}

} // namespace platform
