/*
 * Stands between the engine and the real audio output, so that clips can be synthesised later than
 * they are asked for. Calls made before opening pile up in held_; OpenSome works through sounds_,
 * then the songs those calls play, and only then forwards them. Once open_ is set, Take forwards
 * at once. later_ is the shared record of songs still to be made: Make and OpenSome take a song
 * out of it, and EndFrame puts it back once no voice holds its clip.
 */
#include "frontend/common/LateSongs.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFormat.h"

#include <algorithm>
#include <limits>

namespace frontend {

namespace {
// The order songs_ and later_ must keep: Unheld and EndFrame look songs up with a binary search,
// which misses entries in an unsorted list.
bool ByName(const platform::ClipFile& a, const platform::ClipFile& b) {
    return a.name < b.name;
}
} // namespace

using platform::AudioClip;
using platform::AudioSource;

void LateSongs::Load(const platform::AssetLibrary& assets) {
    sounds_.clear();
    songs_.clear();
    for (platform::ClipFile& clip : platform::FindClipFiles(assets)) {
        bank_.Reserve(clip.name, clip.music); // its place, silent until made
        (clip.music ? songs_ : sounds_).push_back(std::move(clip));
    }
    later_ = songs_;
}

// Does nothing for a name that is not in later_, such as a sound or a song already made.
void LateSongs::Make(const std::string& name, std::vector<platform::LoadError>* errors) {
    auto it = std::find_if(later_.begin(), later_.end(),
                           [&name](const platform::ClipFile& c) { return c.name == name; });
    if (it == later_.end()) return;
    // Moved out first, because the erase destroys the entry that LoadClip needs. The erase leaves
    // the others in name order.
    const platform::ClipFile clip = std::move(*it);
    later_.erase(it);
    bank_.LoadClip(clip, errors != nullptr ? *errors : unreported_);
}

void LateSongs::Open(std::vector<platform::LoadError>& errors) {
    OpenSome(std::numeric_limits<std::size_t>::max(), errors);
}

bool LateSongs::OpenSome(std::size_t samples, std::vector<platform::LoadError>& errors) {
    errors.insert(errors.end(), unreported_.begin(), unreported_.end());
    unreported_.clear();
    if (open_) return true;
    std::size_t made = 0;
    // Asking for made > 0 lets a call do some work even with a budget of 0. With a budget of 1000
    // and sounds of 600 samples, two are made (1200) and the third waits for the next call.
    const auto spent = [&] { return made > 0 && made >= samples; };
    for (; nextSound_ < sounds_.size(); ++nextSound_) {
        if (spent()) return false;
        const platform::ClipFile& sound = sounds_[nextSound_];
        bank_.LoadClip(sound, errors);
        const platform::SoundClip* clip = bank_.Find(sound.name);
        // A sound that came out empty or missing still counts as 1, so a run of them uses up the
        // budget too.
        made += std::max<std::size_t>(1, clip != nullptr ? clip->samples.size() : 0);
    }
    // The songs of the held plays, in the order they were asked for.
    for (;;) {
        // A song begun in an earlier call goes on here. Otherwise held_ is searched afresh, so
        // plays held or released between two calls count too.
        if (making_ == nullptr) {
            auto wanted = later_.end();
            for (const Call& call : held_) {
                if (call.kind != Kind::Play) continue;
                wanted =
                    std::find_if(later_.begin(), later_.end(), [&](const platform::ClipFile& c) {
                        return c.name == call.clip.name;
                    });
                if (wanted != later_.end()) break;
            }
            if (wanted == later_.end()) break;
            const platform::ClipFile song = std::move(*wanted);
            later_.erase(wanted);
            platform::SoundFileContents contents;
            if (!platform::ReadSoundFile(song.file, true, contents, errors)) continue;
            makingName_ = song.name;
            making_ = std::make_unique<platform::MusicRenderer>(contents.song);
        }
        if (spent()) return false;
        // spent() was false, so made is 0 or below samples and the subtraction cannot wrap.
        const std::size_t piece = std::max<std::size_t>(1, samples - made);
        made += piece;
        if (!making_->Step(piece)) continue;
        bank_.AddMade(makingName_, making_->Take());
        making_.reset();
    }
    open_ = true;
    sounds_.clear();
    nextSound_ = 0;
    // The swap empties held_ and the loop walks its own list; with open_ already set, a call
    // reaching Take meanwhile goes straight out.
    std::vector<Call> calls;
    calls.swap(held_);
    for (const Call& call : calls)
        Forward(call);
    return true;
}

bool LateSongs::Unheld(const platform::ClipFile& song, const platform::Mixer& mixer) const {
    if (std::binary_search(later_.begin(), later_.end(), song, ByName)) return false; // not made
    const platform::SoundClip* clip = bank_.Find(song.name);
    return clip == nullptr || !mixer.Holds(*clip);
}

void LateSongs::EndFrame(const platform::Mixer& mixer, std::vector<platform::LoadError>& errors) {
    errors.insert(errors.end(), unreported_.begin(), unreported_.end());
    unreported_.clear();
    // While it opens, its songs wait for the held plays that will hold them.
    if (!open_) return;
    // Every frame: with nothing to forget it only looks at the voices, and allocates nothing.
    if (std::none_of(songs_.begin(), songs_.end(),
                     [&](const platform::ClipFile& song) { return Unheld(song, mixer); }))
        return;
    // Built in the order of songs_, so it is sorted as well, while the lookups below still use the
    // old later_.
    std::vector<platform::ClipFile> later;
    later.reserve(songs_.size());
    for (const platform::ClipFile& song : songs_) {
        const bool made = !std::binary_search(later_.begin(), later_.end(), song, ByName);
        if (made && Unheld(song, mixer))
            bank_.Empty(song.name);
        else if (made)
            continue;
        later.push_back(song);
    }
    later_ = std::move(later);
}

void LateSongs::Forward(const Call& call) {
    switch (call.kind) {
    case Kind::Play:
        Make(call.clip.name, nullptr);
        out_.Play(*call.source, call.clip, call.loop);
        break;
    case Kind::Pause:
        out_.Pause(*call.source);
        break;
    case Kind::Resume:
        out_.Resume(*call.source);
        break;
    case Kind::Stop:
        out_.Stop(*call.source);
        break;
    case Kind::Mixer:
        out_.MixerChanged(call.parameter, call.decibels);
        break;
    }
}

void LateSongs::Take(Call call) {
    if (open_)
        Forward(call);
    else
        held_.push_back(std::move(call));
}

void LateSongs::Play(const AudioSource& source, const AudioClip& clip, bool loop) {
    Take({Kind::Play, &source, clip, loop, {}, 0.0f});
}

void LateSongs::Pause(const AudioSource& source) {
    Take({Kind::Pause, &source, {}, false, {}, 0.0f});
}

void LateSongs::Resume(const AudioSource& source) {
    Take({Kind::Resume, &source, {}, false, {}, 0.0f});
}

void LateSongs::Stop(const AudioSource& source) {
    Take({Kind::Stop, &source, {}, false, {}, 0.0f});
}

void LateSongs::Release(const AudioSource& source) {
    if (open_) {
        out_.Release(source);
        return;
    }
    // Mixer calls carry a null source, so they stay.
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [&source](const Call& c) { return c.source == &source; }),
                held_.end());
}

void LateSongs::MixerChanged(const std::string& parameter, float decibels) {
    Take({Kind::Mixer, nullptr, {}, false, parameter, decibels});
}

} // namespace frontend
