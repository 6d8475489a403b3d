#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

namespace platform {

namespace {

constexpr std::size_t kNoCut = std::numeric_limits<std::size_t>::max();
// A note cut short by the next one on its channel fades out over this many samples
// (5 ms) instead of stopping dead, which would click.
constexpr std::size_t kCutFade = kSynthRate / 200;
constexpr double kMinFreq = 20.0;
constexpr double kMaxFreq = 20000.0;

std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * kSynthRate));
}

// sin(2 pi p) for p in [0, 1), within 0.1 %: cheap enough for every sample of every note.
float Sine01(float p) {
    const float x = 6.28318531f * (p < 0.5f ? p : p - 1.0f); // -pi..pi
    float y = 1.27323954f * x - 0.405284735f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// xorshift32: the noise of every render starts from the same state, so a sound is the
// same at every load.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// The envelope of one play, in samples: attack, decay and sustain until `holdEnd`, then
// the release from wherever the level got to.
struct Envelope {
    std::size_t attack, decay, sustain, release, holdEnd;
    float sustainLevel;

    float Held(std::size_t i) const {
        if (i < attack) return static_cast<float>(i) / static_cast<float>(attack);
        i -= attack;
        if (i < decay)
            return 1.0f - (1.0f - sustainLevel) * static_cast<float>(i) / static_cast<float>(decay);
        return sustainLevel;
    }
    std::size_t length() const { return holdEnd + release; }
};

Envelope MakeEnvelope(const SoundDesc& d, std::size_t gate) {
    Envelope e{Samples(d.attack), Samples(d.decay), Samples(d.sustain), Samples(d.release), 0,
               d.sustainLevel};
    e.holdEnd = std::min(gate, e.attack + e.decay + e.sustain);
    return e;
}

// One play of a description at `freq`, held for at most `gate` samples and faded out
// from `cut` on; writes the play's samples into `out` (resized to its length).
void RenderTone(const SoundDesc& d, double freq, std::size_t gate, std::size_t cut,
                std::vector<float>& out) {
    const Envelope env = MakeEnvelope(d, gate);
    std::size_t length = env.length();
    if (cut != kNoCut) length = std::min(length, cut + kCutFade);
    out.assign(length, 0.0f);
    const float releaseFrom = env.Held(env.holdEnd);
    const double dt = 1.0 / kSynthRate;
    const double slidePerSample = static_cast<double>(d.slide) * dt;
    const bool vibrato = d.vibratoDepth > 0 && d.vibratoRate > 0;
    const float vibStep = static_cast<float>(d.vibratoRate * dt);
    float vibPhase = 0.0f;
    double phase = 0.0;
    Noise noise;
    float held = noise.Next();
    for (std::size_t i = 0; i < length; ++i) {
        double f = freq + slidePerSample * static_cast<double>(i);
        f = std::clamp(f, kMinFreq, kMaxFreq);
        if (vibrato) {
            f *= 1.0 + d.vibratoDepth * Sine01(vibPhase);
            vibPhase += vibStep;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        const float p = static_cast<float>(phase);
        float s;
        switch (d.wave) {
        case Wave::Square:
            s = p < d.duty ? 1.0f : -1.0f;
            break;
        case Wave::Saw:
            s = 2.0f * p - 1.0f;
            break;
        case Wave::Triangle:
            s = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
            break;
        case Wave::Sine:
            s = Sine01(p);
            break;
        case Wave::Noise:
        default:
            s = held;
            break;
        }
        phase += f * dt;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = noise.Next();
        }
        float level = i < env.holdEnd ? env.Held(i)
                                      : releaseFrom * (1.0f - static_cast<float>(i - env.holdEnd) /
                                                                  static_cast<float>(env.release));
        if (i >= cut) level *= 1.0f - static_cast<float>(i - cut) / static_cast<float>(kCutFade);
        out[i] = s * level * d.volume;
    }
}

// A note of a song: its instrument, pitch, first sample, how long it is held and where
// the channel's next note cuts it (relative to its start).
struct NoteEvent {
    int instrument;
    int note;
    std::size_t start;
    std::size_t gate;
    std::size_t cut;
};

} // namespace

void RenderSound(const SoundDesc& sound, std::vector<float>& out) {
    RenderTone(sound, sound.freq, kNoCut, kNoCut, out);
}

void RenderMusic(const MusicDesc& music, std::vector<float>& out, std::vector<float>& intro) {
    out.clear();
    intro.clear();
    const std::size_t rowSamples = static_cast<std::size_t>(music.SamplesPerRow(kSynthRate));
    const std::size_t period = static_cast<std::size_t>(music.TotalRows()) * rowSamples;
    if (period == 0) return;

    // Every channel's notes, in time.
    std::size_t tracks = 0;
    for (const auto& p : music.patterns)
        tracks = std::max(tracks, p.channels.size());
    std::vector<std::vector<NoteEvent>> events(tracks);
    std::vector<bool> sounding(tracks, false);
    std::size_t row = 0;
    auto release = [&](std::size_t t, std::size_t at) {
        if (!sounding[t]) return;
        NoteEvent& e = events[t].back();
        e.gate = at - e.start;
        sounding[t] = false;
    };
    for (int index : music.order) {
        const auto& pattern = music.patterns[static_cast<std::size_t>(index)];
        const std::size_t rows = static_cast<std::size_t>(pattern.rows());
        for (std::size_t r = 0; r < rows; ++r, ++row) {
            const std::size_t at = row * rowSamples;
            for (std::size_t t = 0; t < tracks; ++t) {
                const int v =
                    t < pattern.channels.size() ? pattern.channels[t].rows[r] : MusicDesc::kSilence;
                if (v == MusicDesc::kHold) continue;
                release(t, at);
                if (v == MusicDesc::kSilence) continue;
                if (!events[t].empty()) {
                    NoteEvent& prev = events[t].back();
                    prev.cut = at - prev.start;
                }
                events[t].push_back({pattern.channels[t].instrument, v, at, 0, kNoCut});
                sounding[t] = true;
            }
        }
    }
    for (std::size_t t = 0; t < tracks; ++t) {
        release(t, period);
        // Round the loop, the channel's first note cuts its last one as it would any other.
        if (music.loop && !events[t].empty()) {
            NoteEvent& last = events[t].back();
            last.cut = std::min(last.cut, period + events[t].front().start - last.start);
        }
    }

    // Songs repeat themselves: each distinct note is rendered once and added where it plays.
    std::map<std::tuple<int, int, std::size_t, std::size_t>, std::vector<float>> rendered;
    std::vector<float> linear(period, 0.0f);
    for (const auto& track : events) {
        for (const NoteEvent& e : track) {
            // Plays that sound the same share a key: a gate past the envelope's hold and a
            // cut after the end change nothing.
            const SoundDesc& d = music.instruments[static_cast<std::size_t>(e.instrument)];
            const Envelope env = MakeEnvelope(d, e.gate);
            const std::size_t cut = e.cut >= env.length() ? kNoCut : e.cut;
            auto key = std::make_tuple(e.instrument, e.note, env.holdEnd, cut);
            auto it = rendered.find(key);
            if (it == rendered.end()) {
                it = rendered.emplace(key, std::vector<float>()).first;
                RenderTone(d, NoteFrequency(e.note), env.holdEnd, cut, it->second);
            }
            const std::vector<float>& samples = it->second;
            if (linear.size() < e.start + samples.size()) linear.resize(e.start + samples.size());
            float* dst = linear.data() + e.start;
            for (std::size_t i = 0; i < samples.size(); ++i)
                dst[i] += samples[i];
        }
    }

    if (!music.loop) {
        out = std::move(linear);
        return;
    }
    const std::size_t tail = linear.size() - period;
    intro.assign(linear.begin(),
                 linear.begin() + static_cast<std::ptrdiff_t>(std::min(tail, period)));
    out.assign(linear.begin(), linear.begin() + static_cast<std::ptrdiff_t>(period));
    for (std::size_t i = period; i < linear.size(); ++i)
        out[i % period] += linear[i];
}

} // namespace platform
