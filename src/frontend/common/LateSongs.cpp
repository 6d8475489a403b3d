#include "frontend/common/LateSongs.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundFormat.h"

#include <algorithm>

namespace frontend {

namespace {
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

void LateSongs::Make(const std::string& name, std::vector<platform::LoadError>* errors) {
    auto it = std::find_if(later_.begin(), later_.end(),
                           [&name](const platform::ClipFile& c) { return c.name == name; });
    if (it == later_.end()) return;
    const platform::ClipFile clip = std::move(*it);
    later_.erase(it);
    bank_.LoadClip(clip, errors != nullptr ? *errors : unreported_);
}

void LateSongs::Open(std::vector<platform::LoadError>& errors) {
    errors.insert(errors.end(), unreported_.begin(), unreported_.end());
    unreported_.clear();
    if (open_) return;
    open_ = true;
    for (const platform::ClipFile& sound : sounds_)
        bank_.LoadClip(sound, errors);
    sounds_.clear();
    for (const Call& call : held_)
        if (call.kind == Kind::Play) Make(call.clip.name, &errors);
    std::vector<Call> calls;
    calls.swap(held_);
    for (const Call& call : calls)
        Forward(call);
}

bool LateSongs::Unheld(const platform::ClipFile& song, const platform::Mixer& mixer) const {
    if (std::binary_search(later_.begin(), later_.end(), song, ByName)) return false; // not made
    const platform::SoundClip* clip = bank_.Find(song.name);
    return clip == nullptr || !mixer.Holds(*clip);
}

void LateSongs::EndFrame(const platform::Mixer& mixer, std::vector<platform::LoadError>& errors) {
    errors.insert(errors.end(), unreported_.begin(), unreported_.end());
    unreported_.clear();
    // Every frame: with nothing to forget it only looks at the voices, and allocates nothing.
    if (std::none_of(songs_.begin(), songs_.end(),
                     [&](const platform::ClipFile& song) { return Unheld(song, mixer); }))
        return;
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
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [&source](const Call& c) { return c.source == &source; }),
                held_.end());
}

void LateSongs::MixerChanged(const std::string& parameter, float decibels) {
    Take({Kind::Mixer, nullptr, {}, false, parameter, decibels});
}

} // namespace frontend
