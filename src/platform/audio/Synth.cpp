#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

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
// the release from wherever the level got to; from `cut` on (the channel's next note) a
// fade to silence over kCutFade.
struct Envelope {
    std::size_t attack, decay, sustain, release, holdEnd, cut, length;
    float sustainLevel;

    float Held(std::size_t i) const {
        if (i < attack) return static_cast<float>(i) / static_cast<float>(attack);
        i -= attack;
        if (i < decay)
            return 1.0f - (1.0f - sustainLevel) * static_cast<float>(i) / static_cast<float>(decay);
        return sustainLevel;
    }

    // The gains of samples [from, from + n), segment by segment.
    void Gains(std::size_t from, std::size_t n, float* g) const {
        const std::size_t end = from + n;
        std::size_t i = from;
        // value = a + slope * (i - start) up to segEnd; whole numbers of 32 bits turn
        // into floats several at a time, which keeps this loop vectorised.
        auto ramp = [&](std::size_t segEnd, float a, float slope, std::size_t start) {
            const std::size_t stop = std::min(segEnd, end);
            if (i >= stop) return;
            float* o = g + (i - from);
            const int first = static_cast<int>(i - start);
            const int count = static_cast<int>(stop - i);
            for (int j = 0; j < count; ++j)
                o[j] = a + slope * static_cast<float>(first + j);
            i = stop;
        };
        if (attack > 0) ramp(std::min(attack, holdEnd), 0.0f, 1.0f / static_cast<float>(attack), 0);
        if (decay > 0)
            ramp(std::min(attack + decay, holdEnd), 1.0f,
                 -(1.0f - sustainLevel) / static_cast<float>(decay), attack);
        ramp(holdEnd, sustainLevel, 0.0f, 0);
        const float top = Held(holdEnd);
        ramp(length, top, release > 0 ? -top / static_cast<float>(release) : 0.0f, holdEnd);
        if (cut < end) {
            const std::size_t at = std::max(cut, from);
            float* o = g + (at - from);
            const int first = static_cast<int>(at - cut);
            const int count = static_cast<int>(end - at);
            constexpr float kStep = 1.0f / static_cast<float>(kCutFade);
            for (int j = 0; j < count; ++j)
                o[j] *= 1.0f - kStep * static_cast<float>(first + j);
        }
    }
};

// `gate`: the samples a note is held (kNoCut for a sound: its own sustain).
Envelope MakeEnvelope(const SoundDesc& d, std::size_t gate, std::size_t cut) {
    Envelope e{
        Samples(d.attack), Samples(d.decay), Samples(d.sustain), Samples(d.release), 0, cut, 0,
        d.sustainLevel};
    e.holdEnd = std::min(gate, e.attack + e.decay + e.sustain);
    e.length = e.holdEnd + e.release;
    if (cut != kNoCut && cut + kCutFade < e.length) e.length = cut + kCutFade;
    if (e.cut >= e.length) e.cut = kNoCut; // ends before the next note: nothing to cut
    return e;
}

// Work goes block by block, so that what a block writes stays in the cache.
constexpr std::size_t kBlock = 2048;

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

void Oscillate(const SoundDesc& d, float freq, float* out, std::size_t n) {
    const bool vibrato = d.vibratoDepth > 0 && d.vibratoRate > 0;
    (vibrato ? OscillateWave<true> : OscillateWave<false>)(d, freq, out, n);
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

// A note ready to be added: where it starts, its envelope, and its oscillator's samples.
struct Play {
    std::size_t start;
    Envelope env;
    const float* wave;
    int instrument;
    int note;
};

// Adds the plays that sound in a stretch of the song into a block, stretch after stretch
// (each one later than the last), keeping the plays that may still sound.
class Sweep {
  public:
    explicit Sweep(const std::vector<Play>& plays) : plays_(plays) {}

    // Adds samples [at, at + n) of the song (n <= kBlock) into block[0, n).
    void Add(std::size_t at, std::size_t n, float* block) {
        const std::size_t end = at + n;
        while (next_ < plays_.size() && plays_[next_].start < end)
            active_.push_back(&plays_[next_++]);
        float gains[kBlock];
        for (std::size_t k = 0; k < active_.size();) {
            const Play& p = *active_[k];
            const std::size_t from = std::max(at, p.start) - p.start; // within the play
            const std::size_t to = std::min(end, p.start + p.env.length) - p.start;
            if (from < to) {
                p.env.Gains(from, to - from, gains);
                float* dst = block + (p.start + from - at);
                const float* src = p.wave + from;
                for (std::size_t i = 0; i < to - from; ++i)
                    dst[i] += src[i] * gains[i];
            }
            if (p.start + p.env.length <= end) {
                active_[k] = active_.back();
                active_.pop_back();
            } else {
                ++k;
            }
        }
    }

  private:
    const std::vector<Play>& plays_;
    std::size_t next_ = 0; // plays are in order of their start
    std::vector<const Play*> active_;
};

void Store(const float* block, std::size_t n, Sample* out) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = ToSample(block[i]);
}

} // namespace

void RenderSound(const SoundDesc& sound, std::vector<float>& out) {
    const Envelope env = MakeEnvelope(sound, kNoCut, kNoCut);
    out.resize(env.length);
    Oscillate(sound, sound.freq, out.data(), out.size());
    float gains[kBlock];
    for (std::size_t b0 = 0; b0 < out.size(); b0 += kBlock) {
        const std::size_t n = std::min(kBlock, out.size() - b0);
        env.Gains(b0, n, gains);
        for (std::size_t i = 0; i < n; ++i)
            out[b0 + i] *= gains[i];
    }
}

void RenderMusic(const MusicDesc& music, std::vector<Sample>& out, std::vector<Sample>& intro) {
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

    // A note's oscillator does not depend on how long the note is held: each pitch of
    // each instrument is synthesised once, as long as its longest play, and every play
    // takes its own envelope of it as it is added.
    std::vector<Play> plays;
    std::map<std::pair<int, int>, std::size_t> longest;
    for (const auto& track : events)
        for (const NoteEvent& e : track) {
            const SoundDesc& d = music.instruments[static_cast<std::size_t>(e.instrument)];
            plays.push_back(
                {e.start, MakeEnvelope(d, e.gate, e.cut), nullptr, e.instrument, e.note});
            std::size_t& n = longest[{e.instrument, e.note}];
            n = std::max(n, plays.back().env.length);
        }
    std::map<std::pair<int, int>, std::vector<float>> waves;
    for (const auto& [key, n] : longest) {
        std::vector<float>& w = waves[key];
        w.resize(n);
        Oscillate(music.instruments[static_cast<std::size_t>(key.first)],
                  static_cast<float>(NoteFrequency(key.second)), w.data(), n);
    }
    std::size_t k = 0;
    std::size_t end = period;
    for (const auto& track : events)
        for (const NoteEvent& e : track) {
            plays[k].wave = waves[{e.instrument, e.note}].data();
            end = std::max(end, plays[k].start + plays[k].env.length);
            ++k;
        }
    std::stable_sort(plays.begin(), plays.end(),
                     [](const Play& a, const Play& b) { return a.start < b.start; });

    // Row by row into 16-bit samples, each written once. A row whose notes are the same
    // as an earlier row's, at the same places in them, sounds the same: it is copied
    // (songs repeat their patterns, and their patterns their bars).
    const std::size_t tail = music.loop ? end - period : 0;
    const std::size_t length = music.loop ? period : end;
    out.resize(length);
    intro.resize(std::min(tail, period));
    float block[kBlock];
    Sweep sweep(plays);
    // One sweep per time round the loop (more than one only when tails outlast the song).
    std::vector<Sweep> rounds((tail + period - 1) / period, Sweep(plays));
    using Sign = std::array<std::int64_t, 6>;
    std::map<std::vector<Sign>, std::size_t> seen; // what a row plays -> its first sample
    std::vector<Sign> sign;
    std::vector<const Play*> live;
    std::size_t next = 0;
    for (std::size_t r0 = 0; r0 < length; r0 += rowSamples) {
        const std::size_t r1 = std::min(length, r0 + rowSamples);
        while (next < plays.size() && plays[next].start < r1)
            live.push_back(&plays[next++]);
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [&](const Play* p) { return p->start + p->env.length <= r0; }),
                   live.end());
        if (r0 >= tail) { // rows the loop's tails ring into are their own
            sign.assign(1, Sign{static_cast<std::int64_t>(r1 - r0), 0, 0, 0, 0, 0});
            for (const Play* p : live)
                sign.push_back({static_cast<std::int64_t>(p->start) - static_cast<std::int64_t>(r0),
                                p->instrument, p->note, static_cast<std::int64_t>(p->env.holdEnd),
                                static_cast<std::int64_t>(p->env.cut),
                                static_cast<std::int64_t>(p->env.length)});
            std::sort(sign.begin() + 1, sign.end());
            auto [it, fresh] = seen.emplace(sign, r0);
            if (!fresh) {
                std::copy(out.begin() + static_cast<std::ptrdiff_t>(it->second),
                          out.begin() + static_cast<std::ptrdiff_t>(it->second + (r1 - r0)),
                          out.begin() + static_cast<std::ptrdiff_t>(r0));
                continue;
            }
        }
        for (std::size_t b0 = r0; b0 < r1; b0 += kBlock) {
            const std::size_t n = std::min(kBlock, r1 - b0);
            std::fill(block, block + n, 0.0f);
            sweep.Add(b0, n, block);
            if (b0 < intro.size()) Store(block, std::min(n, intro.size() - b0), intro.data() + b0);
            for (std::size_t r = 0; r < rounds.size(); ++r) {
                const std::size_t at = (r + 1) * period + b0;
                if (at < end) rounds[r].Add(at, std::min(n, end - at), block);
            }
            Store(block, n, out.data() + b0);
        }
    }
}

} // namespace platform
