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
constexpr float kMinFreq = 20.0f;
constexpr float kMaxFreq = 20000.0f;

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

// Rounds off a jump of the wave at phase 0 over the samples next to it (a polynomial
// band-limited step), so that high squares and saws keep their edge without the
// aliased whistles of a naive one. `t` is the phase since the jump, `dt` the step.
float Blep(float t, float dt) {
    if (t < dt) {
        const float x = t / dt;
        return x + x - x * x - 1.0f;
    }
    if (t > 1.0f - dt) {
        const float x = (t - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

// The oscillator alone: `n` samples of the wave at `freq`, sliding and wobbling, times
// the volume. One loop per kind of wave, so the choice stays out of the loop.
template <Wave kWave, bool kVibrato>
void Oscillate(const SoundDesc& d, float freq, float* out, std::size_t n) {
    constexpr float dt = 1.0f / kSynthRate;
    const float slideStep = d.slide * dt;
    const float vibStep = d.vibratoRate * dt;
    const float depth = d.vibratoDepth;
    const float duty = d.duty;
    const float volume = d.volume;
    float vibPhase = 0.0f;
    float phase = 0.0f;
    Noise noise;
    float held = noise.Next();
    for (std::size_t i = 0; i < n; ++i) {
        float f = std::clamp(freq + slideStep * static_cast<float>(i), kMinFreq, kMaxFreq);
        if constexpr (kVibrato) {
            f *= 1.0f + depth * Sine01(vibPhase);
            vibPhase += vibStep;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        // Under one period a sample: 20 kHz, even wobbled, is below 48 kHz.
        const float inc = f * dt;
        float s;
        if constexpr (kWave == Wave::Square) {
            float fall = phase - duty;
            if (fall < 0.0f) fall += 1.0f;
            s = (phase < duty ? 1.0f : -1.0f) + Blep(phase, inc) - Blep(fall, inc);
        } else if constexpr (kWave == Wave::Saw) {
            s = 2.0f * phase - 1.0f - Blep(phase, inc);
        } else if constexpr (kWave == Wave::Triangle) {
            s = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        } else if constexpr (kWave == Wave::Sine) {
            s = Sine01(phase);
        } else {
            s = held;
        }
        out[i] = s * volume;
        phase += inc;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            if constexpr (kWave == Wave::Noise) held = noise.Next();
        }
    }
}

template <bool kVibrato>
void OscillateWave(const SoundDesc& d, float freq, float* out, std::size_t n) {
    switch (d.wave) {
    case Wave::Square:
        return Oscillate<Wave::Square, kVibrato>(d, freq, out, n);
    case Wave::Saw:
        return Oscillate<Wave::Saw, kVibrato>(d, freq, out, n);
    case Wave::Triangle:
        return Oscillate<Wave::Triangle, kVibrato>(d, freq, out, n);
    case Wave::Sine:
        return Oscillate<Wave::Sine, kVibrato>(d, freq, out, n);
    case Wave::Noise:
        return Oscillate<Wave::Noise, kVibrato>(d, freq, out, n);
    }
}

// Multiplies out[from, to) by a straight line from `a` (at `from`) toward `b` (at `to`).
void Ramp(float* out, std::size_t from, std::size_t to, float a, float b) {
    if (to <= from) return;
    const float step = (b - a) / static_cast<float>(to - from);
    for (std::size_t i = from; i < to; ++i)
        out[i] *= a + step * static_cast<float>(i - from);
}

// One play of a description at `freq`, held for at most `gate` samples and faded out
// from `cut` on; writes the play's samples into `out` (resized to its length).
void RenderTone(const SoundDesc& d, double freq, std::size_t gate, std::size_t cut,
                std::vector<float>& out) {
    const Envelope env = MakeEnvelope(d, gate);
    std::size_t length = env.length();
    if (cut != kNoCut) length = std::min(length, cut + kCutFade);
    out.resize(length);
    float* o = out.data();
    const bool vibrato = d.vibratoDepth > 0 && d.vibratoRate > 0;
    (vibrato ? OscillateWave<true> : OscillateWave<false>)(d, static_cast<float>(freq), o, length);

    // The envelope, segment by segment, up to where the note is let go, then the release
    // from wherever the level got to.
    const std::size_t hold = std::min(env.holdEnd, length);
    const std::size_t attackEnd = std::min(env.attack, hold);
    const std::size_t decayEnd = std::min(env.attack + env.decay, hold);
    if (env.attack > 0)
        Ramp(o, 0, attackEnd, 0.0f, static_cast<float>(attackEnd) / static_cast<float>(env.attack));
    if (env.decay > 0)
        Ramp(o, attackEnd, decayEnd, env.Held(attackEnd),
             1.0f - (1.0f - env.sustainLevel) * static_cast<float>(decayEnd - env.attack) /
                        static_cast<float>(env.decay));
    for (std::size_t i = decayEnd; i < hold; ++i)
        o[i] *= env.sustainLevel;
    const float releaseFrom = env.Held(env.holdEnd);
    if (length > env.holdEnd)
        Ramp(o, env.holdEnd, length, releaseFrom,
             releaseFrom * (1.0f - static_cast<float>(length - env.holdEnd) /
                                       static_cast<float>(env.release)));
    if (cut < length)
        Ramp(o, cut, length, 1.0f, 1.0f - static_cast<float>(length - cut) / kCutFade);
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
