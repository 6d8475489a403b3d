/*
 * Mixes playing clips into interleaved stereo floats. Play claims a voice, while pausing, stopping
 * and volume calls only set flags and gains; Mix picks these up at its next block, ramps each
 * voice toward its new level, adds the voices together and bends the sum. A voice is in use as
 * long as its clip pointer is set, and MixVoice clears that pointer once the clip has ended or
 * faded out.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Gain changes (a slider, a pause, a stop) ramp over 5 ms: a jump would click.
constexpr std::size_t kRamp = Mixer::kSampleRate / 200;
// Above the knee, the sum bends smoothly toward 1 instead of clipping: many voices at
// once get louder without ever leaving -1..1.
constexpr float kKnee = 0.8f;

// The curve leaves the knee at slope 1, so there is no corner to hear. An input of 1.0 gives 0.8 +
// 0.2 * tanh(1), about 0.95.
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return std::copysign(y, x);
}

float DecibelsToGain(float db) {
    // The exact 0 matters: MixVoice skips the samples of a voice whose gain is 0.
    if (!(db > -80.0f)) return 0.0f; // also NaN: silence rather than noise
    return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

} // namespace

Mixer::Mixer(const SoundBank& sounds) : bank_(sounds) {}

Mixer::Voice& Mixer::FreeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (v.clip == nullptr) return v;
        // Rather a sound than the music, and rather one on its way out.
        auto rank = [](const Voice& x) { return (x.loop ? 0 : 2) + (x.stopping ? 1 : 0); };
        // A stopping one-shot ranks 3, a playing one 2, a stopping loop 1, a playing loop 0. The
        // highest rank is taken, and among equals the lowest serial, the one started first.
        if (oldest == nullptr || rank(v) > rank(*oldest) ||
            (rank(v) == rank(*oldest) && v.serial < oldest->serial))
            oldest = &v;
    }
    return *oldest;
}

void Mixer::Play(const AudioSource& source, const AudioClip& clip, bool loop) {
    const SoundClip* found = bank_.Find(clip.name);
    if (found == nullptr || found->length == 0) return;
    // The source's earlier loop fades out in its own voice while the new one starts. It is marked
    // before FreeVoice runs, so it ranks below a loop that should go on.
    if (loop)
        for (Voice& v : voices_)
            if (v.clip != nullptr && v.source == &source && v.loop) v.stopping = true;
    Voice& v = FreeVoice();
    v = Voice{};
    v.source = &source;
    v.clip = found;
    v.serial = ++serial_;
    v.group = source.group == "music" ? kMusic : kSounds;
    v.loop = loop;
    // A new play starts at its level at once: its own attack shapes its start.
    v.gain = v.target = TargetOf(v);
}

void Mixer::Pause(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.clip != nullptr && v.source == &source) v.paused = true;
}

void Mixer::Resume(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.clip != nullptr && v.source == &source) v.paused = false;
}

void Mixer::Stop(const AudioSource& source) {
    // Only marked here: the voice fades first, and Resume does not bring it back because the mark
    // stays.
    for (Voice& v : voices_)
        if (v.clip != nullptr && v.source == &source) v.stopping = true;
}

void Mixer::Release(const AudioSource& source) {
    for (Voice& v : voices_) {
        if (v.clip == nullptr || v.source != &source) continue;
        // A paused one-shot could not be resumed once its source is forgotten, and would hold its
        // voice for good.
        if (v.loop || v.paused) v.stopping = true;
        v.source = nullptr;
    }
}

void Mixer::MixerChanged(const std::string& parameter, float decibels) {
    if (parameter == "volumeMusic")
        groups_[kMusic] = DecibelsToGain(decibels);
    else if (parameter == "volumeSounds")
        groups_[kSounds] = DecibelsToGain(decibels);
}

float Mixer::groupGain(const std::string& group) const {
    return groups_[group == "music" ? kMusic : kSounds];
}

void Mixer::SetMasterGain(float gain) {
    // NaN fails the comparison and gives 0.
    master_ = gain > 0.0f ? std::min(gain, 4.0f) : 0.0f;
}

void Mixer::SetMuted(bool muted) {
    muted_ = muted;
}

void Mixer::SetSuspended(bool suspended) {
    suspended_ = suspended;
}

std::size_t Mixer::activeVoices() const {
    std::size_t n = 0;
    for (const Voice& v : voices_)
        if (v.clip != nullptr && !v.paused && !v.stopping) ++n;
    return n;
}

// Voices point into the clip's samples, so a clip must stay alive while this is true, paused and
// fading voices included.
bool Mixer::Holds(const SoundClip& clip) const {
    for (const Voice& v : voices_)
        if (v.clip == &clip) return true;
    return false;
}

float Mixer::TargetOf(const Voice& v) const {
    if (v.paused || v.stopping || muted_) return 0.0f;
    return groups_[v.group] * master_;
}

void Mixer::MixVoice(Voice& v, float* out, std::size_t frames) {
    const SoundClip& clip = *v.clip;
    const std::size_t length = clip.length;
    std::size_t done = 0;
    // Each turn mixes one stretch, up to the nearest end of the data, the block or the ramp. With
    // 512 frames asked, 100 left of a ramp and plenty of clip, the turns are 100 and then 412.
    while (done < frames) {
        if (v.rampLeft == 0 && v.gain == 0.0f) {
            // Tested before the pause, so a voice both paused and stopping is freed instead of
            // held.
            if (v.stopping) break;
            if (v.paused) return; // held where it is until resumed
        }
        const Sample* s = clip.samples.data() + v.pos;
        std::size_t end = length;
        // The intro replaces the opening samples on the first pass only; positions count on from
        // it into the rest of the clip.
        if (v.firstPass && v.pos < clip.intro.size()) {
            s = clip.intro.data() + v.pos;
            end = clip.intro.size();
        } else if (!clip.pieces.empty()) {
            // With pieces of 100 and 50 frames, position 120 moves to the second piece, starting
            // at 100, and reads 20 frames into it. An intro may have passed several pieces, hence
            // a loop. The counts must reach the clip's length.
            while (v.pos >= v.pieceStart + clip.pieces[v.piece].count)
                v.pieceStart += clip.pieces[v.piece++].count;
            const Piece& piece = clip.pieces[v.piece];
            s = clip.samples.data() + piece.from + (v.pos - v.pieceStart);
            end = v.pieceStart + piece.count;
        }
        std::size_t n = std::min(end - v.pos, frames - done);
        float* dst = out + 2 * done;
        if (v.rampLeft > 0) {
            n = std::min(n, v.rampLeft);
            float g = v.gain;
            for (std::size_t i = 0; i < n; ++i) {
                g += v.step;
                const float x = static_cast<float>(s[i]) * (g * kSampleUnit);
                dst[2 * i] += x;
                dst[2 * i + 1] += x;
            }
            v.rampLeft -= n;
            // Takes the target itself, since summed steps may miss it by a rounding error and the
            // silence test above needs exactly 0.
            v.gain = v.rampLeft == 0 ? v.target : g;
        } else if (v.gain != 0.0f) {
            const float g = v.gain * kSampleUnit;
            for (std::size_t i = 0; i < n; ++i) {
                const float x = static_cast<float>(s[i]) * g;
                dst[2 * i] += x;
                dst[2 * i + 1] += x;
            }
        } // else unheard (muted, a group at silence): time goes on all the same
        v.pos += n;
        done += n;
        if (v.pos >= length) {
            if (!v.loop || v.stopping) break;
            v.pos = v.piece = v.pieceStart = 0;
            v.firstPass = false;
        }
    }
    // The second test catches a clip whose last frame is also the block's last.
    if (done < frames || v.pos >= length) v.clip = nullptr; // ended, or faded out
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    // No voice advances while suspended, unlike when muted, so playback continues from the same
    // place.
    if (suspended_) return;
    bool any = false;
    for (Voice& v : voices_) {
        if (v.clip == nullptr) continue;
        const float target = TargetOf(v);
        // Compared with the last target, not the gain, so a running ramp is not restarted every
        // block. A change midway ramps on from the gain reached.
        if (target != v.target) {
            v.target = target;
            v.rampLeft = kRamp;
            v.step = (target - v.gain) / static_cast<float>(kRamp);
        }
        MixVoice(v, out, frames);
        any = true;
    }
    if (!any) return;
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] = SoftClip(out[i]);
}

} // namespace platform
