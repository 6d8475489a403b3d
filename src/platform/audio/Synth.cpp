#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the processor has them, the loops over samples run on vectors twice as wide (the
// function is made twice, and picked at the first call). Sample for sample the same:
// every loop works element by element, and no multiply is fused with its add.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define FIVELANES_WIDE __attribute__((target_clones("avx2", "default"), flatten))
#define FIVELANES_HAS_WIDE 1
#include <immintrin.h>
#else
#define FIVELANES_WIDE
#endif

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

// sin(2 pi p) for the phase p (see PhaseStep), within 0.1 %: cheap enough for every
// sample of every note. The phase read as a signed number is the same point of the
// period in -1/2..1/2, so nothing here needs a choice.
float SineOfPhase(std::uint32_t phase) {
    constexpr float kToRadians = 6.28318531f / 4294967296.0f;
    const float x = static_cast<float>(static_cast<std::int32_t>(phase)) * kToRadians; // -pi..pi
    const float y = 1.27323954f * x - 0.405284735f * x * std::fabs(x);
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

// d[j] += s[j] * (a + slope * (first + j)), and with `faded`, times the cut's fade
// 1 - (fadeFirst + j) / kCutFade as well. Whole numbers of 32 bits turn into floats
// several at a time, which keeps these loops vectorised.
void AddRamp(const float* s, float* d, int count, float a, float slope, int first) {
    if (slope == 0.0f) { // a held note: most of the samples of a song
        for (int j = 0; j < count; ++j)
            d[j] += s[j] * a;
        return;
    }
    for (int j = 0; j < count; ++j)
        d[j] += s[j] * (a + slope * static_cast<float>(first + j));
}
void AddRampFaded(const float* s, float* d, int count, float a, float slope, int first,
                  int fadeFirst) {
    constexpr float kStep = 1.0f / static_cast<float>(kCutFade);
    for (int j = 0; j < count; ++j)
        d[j] += s[j] * (a + slope * static_cast<float>(first + j)) *
                (1.0f - kStep * static_cast<float>(fadeFirst + j));
}

// d[j] += (w + dw * j) * (g + dg * j): a stretch of a straight wave times a ramp.
void AddLineTimesRamp(float* d, int count, float w, float dw, float g, float dg) {
    if (dg == 0.0f) { // held
        const float c = w * g, dc = dw * g;
        for (int j = 0; j < count; ++j)
            d[j] += c + dc * static_cast<float>(j);
        return;
    }
    for (int j = 0; j < count; ++j) {
        const float x = static_cast<float>(j);
        d[j] += (w + dw * x) * (g + dg * x);
    }
}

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

    // Calls piece(i, to, a, slope, start, fade) for the pieces of samples [from, from + n)
    // in turn: over [i, to) the gain is a + slope * (sample - start), times the cut's
    // fade 1 - (fade + sample - i) / kCutFade where fade >= 0.
    template <class Piece> void Pieces(std::size_t from, std::size_t n, Piece piece) const {
        const std::size_t end = from + n;
        std::size_t i = from;
        auto ramp = [&](std::size_t segEnd, float a, float slope, std::size_t start) {
            const std::size_t stop = std::min(segEnd, end);
            while (i < stop) {
                const bool faded = i >= cut;
                const std::size_t to = faded ? stop : std::min(stop, cut);
                piece(i, to, a, slope, start, faded ? static_cast<int>(i - cut) : -1);
                i = to;
            }
        };
        if (attack > 0) ramp(std::min(attack, holdEnd), 0.0f, 1.0f / static_cast<float>(attack), 0);
        if (decay > 0)
            ramp(std::min(attack + decay, holdEnd), 1.0f,
                 -(1.0f - sustainLevel) / static_cast<float>(decay), attack);
        ramp(holdEnd, sustainLevel, 0.0f, 0);
        const float top = Held(holdEnd);
        ramp(length, top, release > 0 ? -top / static_cast<float>(release) : 0.0f, holdEnd);
    }

    // Adds samples [from, from + n) of the play, `src` (its oscillator from `from` on)
    // times the envelope, into dst, in one pass.
    void Add(std::size_t from, std::size_t n, const float* src, float* dst) const {
        Pieces(
            from, n,
            [&](std::size_t i, std::size_t to, float a, float slope, std::size_t start, int fade) {
                const int first = static_cast<int>(i - start);
                const int count = static_cast<int>(to - i);
                if (fade >= 0)
                    AddRampFaded(src + (i - from), dst + (i - from), count, a, slope, first, fade);
                else
                    AddRamp(src + (i - from), dst + (i - from), count, a, slope, first);
            });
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
// A sliding or wobbling note works out its frequency once every this many samples.
constexpr std::size_t kControl = 8;

// Rounds off a jump of the wave at phase 0 over the samples next to it (a polynomial
// band-limited step), so that high squares and saws keep their edge without the
// aliased whistles of a naive one. `t` is the phase since the jump and `rdt` the
// inverse of the step: -(1 - t/dt)^2 in the sample after the jump, (1 + (t - 1)/dt)^2 in
// the one before it, 0 elsewhere. Written without a choice between floats (max(0, r) is
// (r + |r|) / 2, exactly), which keeps the loops over samples vectorised.
inline float Blep(float t, float rdt) {
    const float after = 1.0f - t * rdt;
    const float before = 1.0f + (t - 1.0f) * rdt;
    const float a = 0.5f * (after + std::fabs(after));
    const float b = 0.5f * (before + std::fabs(before));
    return b * b - a * a;
}

// The phase is a whole number of 2^-32 periods: it wraps round by itself, exactly, and
// a steady note's phase at any sample is its step times the sample's index.
constexpr double kPhaseUnit = 4294967296.0;
constexpr float kPhaseToFloat = 1.0f / 16777216.0f; // of the phase's top 24 bits

std::uint32_t PhaseStep(float freq) {
    const double f = std::clamp(static_cast<double>(freq), static_cast<double>(kMinFreq),
                                static_cast<double>(kMaxFreq));
    return static_cast<std::uint32_t>(std::llround(f / kSynthRate * kPhaseUnit));
}

// A square's duty as the phase where it falls (a duty of 1 never falls).
std::uint32_t DutyPhase(float duty) {
    const double d = std::clamp(static_cast<double>(duty), 0.0, 1.0) * kPhaseUnit;
    return static_cast<std::uint32_t>(std::min(d, kPhaseUnit - 1.0));
}

// The phase as a float in [0, 1): its top 24 bits, which a float holds exactly.
inline float PhaseValue(std::uint32_t phase) {
    return static_cast<float>(static_cast<std::int32_t>(phase >> 8)) * kPhaseToFloat;
}

// The wave at phases ph[0, n), each a step past the last whose inverse is rdt[j] (for a
// steady note rdt[0] for all), times the volume. One loop per kind of wave, so the
// choice stays out of the loop.
template <Wave kWave, bool kSteady>
void Shape(const SoundDesc& d, const std::uint32_t* ph, const float* rdt, float* out,
           std::size_t n) {
    const std::uint32_t duty = DutyPhase(d.duty);
    const float volume = d.volume;
    for (std::size_t j = 0; j < n; ++j) {
        const float p = PhaseValue(ph[j]);
        const float inverse = kSteady ? rdt[0] : rdt[j];
        float s;
        if constexpr (kWave == Wave::Square) {
            // High until the duty, then low: a jump up at phase 0 and down at the duty.
            const float level = ph[j] < duty ? 1.0f : -1.0f;
            s = level + Blep(p, inverse) - Blep(PhaseValue(ph[j] - duty), inverse);
        } else if constexpr (kWave == Wave::Saw) {
            s = 2.0f * p - 1.0f - Blep(p, inverse);
        } else if constexpr (kWave == Wave::Triangle) {
            s = 1.0f - 4.0f * std::fabs(p - 0.5f);
        } else {
            s = SineOfPhase(ph[j]);
        }
        out[j] = s * volume;
    }
}

template <bool kSteady>
void ShapeWave(const SoundDesc& d, const std::uint32_t* ph, const float* rdt, float* out,
               std::size_t n) {
    switch (d.wave) {
    case Wave::Square:
        return Shape<Wave::Square, kSteady>(d, ph, rdt, out, n);
    case Wave::Saw:
        return Shape<Wave::Saw, kSteady>(d, ph, rdt, out, n);
    case Wave::Triangle:
        return Shape<Wave::Triangle, kSteady>(d, ph, rdt, out, n);
    case Wave::Sine:
    case Wave::Noise: // noise holds a value per period instead: see Oscillate
        return Shape<Wave::Sine, kSteady>(d, ph, rdt, out, n);
    }
}

// A note that neither slides nor wobbles, other than noise: its wave at a sample follows
// from the sample's index alone, so any stretch of it can be made on its own.
bool Steady(const SoundDesc& d) {
    const bool vibrato = d.vibratoDepth > 0 && d.vibratoRate > 0;
    return !vibrato && d.slide == 0.0f && d.wave != Wave::Noise;
}

// Samples [from, from + n) (n <= kBlock) of a steady note whose phase moves `step` a
// sample: the same as those of the whole note made at once.
void OscillateSteady(const SoundDesc& d, std::uint32_t step, std::size_t from, float* out,
                     std::size_t n) {
    std::uint32_t ph[kBlock];
    const std::uint32_t phase = step * static_cast<std::uint32_t>(from); // round the period
    for (std::size_t j = 0; j < n; ++j)
        ph[j] = phase + step * static_cast<std::uint32_t>(j);
    const float rdt = static_cast<float>(kPhaseUnit / static_cast<double>(step));
    ShapeWave<true>(d, ph, &rdt, out, n);
}

// Adds samples [from, from + n) (n <= kBlock) of a steady triangle note times its
// envelope into dst. Between its turns a triangle is a straight line, so it goes half a
// period at a time, a line times the envelope's ramp, with no oscillator to run.
void AddTriangle(const Envelope& env, const SoundDesc& d, std::uint32_t step, std::size_t from,
                 std::size_t n, float* dst) {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;
    const float slope =
        4.0f * d.volume * static_cast<float>(static_cast<double>(step) / kPhaseUnit);
    env.Pieces(
        from, n,
        [&](std::size_t i, std::size_t to, float a, float gainSlope, std::size_t start, int fade) {
            float* o = dst + (i - from);
            if (fade >= 0) { // the few samples of a cut's fade
                float wave[kBlock];
                OscillateSteady(d, step, i, wave, to - i);
                AddRampFaded(wave, o, static_cast<int>(to - i), a, gainSlope,
                             static_cast<int>(i - start), fade);
                return;
            }
            std::uint32_t phase = step * static_cast<std::uint32_t>(i);
            for (std::size_t k = i; k < to;) {
                // Rising from -1 in the first half of the period, falling from 1
                // in the second; this stretch lasts until the next turn.
                const bool rising = phase < kHalf;
                const std::uint64_t left = (rising ? kHalf : 2 * kHalf) - phase;
                const std::size_t len = std::min<std::size_t>(
                    static_cast<std::size_t>((left + step - 1) / step), to - k);
                const float p4 = 4.0f * PhaseValue(phase);
                const float w = (rising ? p4 - 1.0f : 3.0f - p4) * d.volume;
                AddLineTimesRamp(o + (k - i), static_cast<int>(len), w, rising ? slope : -slope,
                                 a + gainSlope * static_cast<float>(k - start), gainSlope);
                k += len;
                phase += step * static_cast<std::uint32_t>(len);
            }
        });
}

// The oscillator alone: `n` samples of the wave at `freq`, sliding and wobbling, times
// the volume. Block by block: first every sample's phase (for a steady note straight
// from its index; for one that slides or wobbles, its frequency and then a running
// sum), then the wave at those phases.
FIVELANES_WIDE void Oscillate(const SoundDesc& d, float freq, float* out, std::size_t n) {
    const std::uint32_t step = PhaseStep(freq);
    if (Steady(d)) {
        for (std::size_t b0 = 0; b0 < n; b0 += kBlock)
            OscillateSteady(d, step, b0, out + b0, std::min(kBlock, n - b0));
        return;
    }
    constexpr float kDt = 1.0f / kSynthRate;
    const bool vibrato = d.vibratoDepth > 0 && d.vibratoRate > 0;
    const bool steady = !vibrato && d.slide == 0.0f; // noise, here
    const float slideStep = d.slide * kDt;
    // Without vibrato, a wobble of depth 0: the same loop, nothing to choose in it.
    const std::uint32_t vibStep = vibrato ? PhaseStep(d.vibratoRate) : 0;
    const float depth = vibrato ? d.vibratoDepth : 0.0f;
    std::uint32_t phase = 0;
    std::uint32_t vibPhase = 0;
    Noise noise;
    float held = noise.Next();
    std::uint32_t last = 0; // the phase of the sample before, for the noise's wraps
    std::uint32_t ph[kBlock];
    float rdt[kBlock];
    for (std::size_t b0 = 0; b0 < n; b0 += kBlock) {
        const std::size_t m = std::min(kBlock, n - b0);
        if (steady) {
            for (std::size_t j = 0; j < m; ++j)
                ph[j] = phase + step * static_cast<std::uint32_t>(j);
            phase += step * static_cast<std::uint32_t>(m);
        } else {
            // The frequency, as a step of phase, once every kControl samples (a slide or
            // a vibrato moves far too little in that time for anyone to hear the steps;
            // the phase itself runs on smoothly). Under one period a sample: 20 kHz, even
            // wobbled, is below 48 kHz.
            const std::size_t chunks = (m + kControl - 1) / kControl;
            float chunkRdt[kBlock / kControl];
            std::uint32_t chunkInc[kBlock / kControl];
            for (std::size_t c = 0; c < chunks; ++c) {
                const float i = static_cast<float>(static_cast<std::int32_t>(b0 + c * kControl));
                const float f = std::min(std::max(freq + slideStep * i, kMinFreq), kMaxFreq);
                const float wobble =
                    SineOfPhase(vibPhase + vibStep * static_cast<std::uint32_t>(c * kControl));
                const float dt = f * (1.0f + depth * wobble) * kDt;
                chunkRdt[c] = 1.0f / dt;
                // In halves of the phase unit, so that a signed number holds it (a step
                // is under a period): one bit less exact, far below what anyone hears.
                chunkInc[c] = static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                  dt * static_cast<float>(kPhaseUnit / 2)))
                              << 1;
            }
            vibPhase += vibStep * static_cast<std::uint32_t>(m);
            for (std::size_t c = 0; c < chunks; ++c) {
                const std::uint32_t step = chunkInc[c];
                const std::size_t j0 = c * kControl, count = std::min(kControl, m - j0);
                for (std::size_t k = 0; k < count; ++k) {
                    ph[j0 + k] = phase + step * static_cast<std::uint32_t>(k);
                    rdt[j0 + k] = chunkRdt[c];
                }
                phase += step * static_cast<std::uint32_t>(count);
            }
        }
        float* o = out + b0;
        if (d.wave == Wave::Noise) {
            // A new value each time the phase wraps round.
            for (std::size_t j = 0; j < m; ++j) {
                if (ph[j] < last) held = noise.Next();
                last = ph[j];
                o[j] = held * d.volume;
            }
            continue;
        }
        ShapeWave<false>(d, ph, rdt, o, m);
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

// A note ready to be added: where it starts, its envelope, and its oscillator's samples,
// or for a steady note (made a stretch at a time as it is added, which keeps long held
// notes out of the memory) its instrument and the phase step of its pitch.
struct Play {
    std::size_t start;
    Envelope env;
    const float* wave;
    const SoundDesc* steady;
    std::uint32_t step;
    int instrument;
    int note;
};

// Adds the plays that sound in a stretch of the song into a block, stretch after stretch
// (each one later than the last), keeping the plays that may still sound.
class Sweep {
  public:
    explicit Sweep(const std::vector<Play>& plays) : plays_(plays) {}

    // Adds samples [at, at + n) of the song (n <= kBlock) into block[0, n).
    FIVELANES_WIDE void Add(std::size_t at, std::size_t n, float* block) {
        const std::size_t end = at + n;
        while (next_ < plays_.size() && plays_[next_].start < end)
            active_.push_back(&plays_[next_++]);
        float wave[kBlock];
        for (std::size_t k = 0; k < active_.size();) {
            const Play& p = *active_[k];
            const std::size_t from = std::max(at, p.start) - p.start; // within the play
            const std::size_t to = std::min(end, p.start + p.env.length) - p.start;
            float* dst = block + (p.start + from - at);
            if (from < to && p.wave != nullptr) {
                p.env.Add(from, to - from, p.wave + from, dst);
            } else if (from < to && p.steady->wave == Wave::Triangle) {
                AddTriangle(p.env, *p.steady, p.step, from, to - from, dst);
            } else if (from < to) {
                OscillateSteady(*p.steady, p.step, from, wave, to - from);
                p.env.Add(from, to - from, wave, dst);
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

#if defined(FIVELANES_HAS_WIDE)
// Eight of Store's steps on AVX2.
__attribute__((target("avx2"))) inline __m256i StepsWide(const float* from) {
    const __m256 v = _mm256_max_ps(
        _mm256_min_ps(_mm256_mul_ps(_mm256_loadu_ps(from), _mm256_set1_ps(1.0f / kSampleUnit)),
                      _mm256_set1_ps(32767.0f)),
        _mm256_set1_ps(-32767.0f));
    const __m256 half = _mm256_or_ps(_mm256_set1_ps(0.5f), _mm256_and_ps(v, _mm256_set1_ps(-0.0f)));
    return _mm256_cvttps_epi32(_mm256_add_ps(v, half));
}

// Store on AVX2, sixteen at a time; returns how many it stored.
__attribute__((target("avx2"))) std::size_t StoreWide(const float* block, std::size_t n,
                                                      Sample* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        // The pack works within each half of the register: put the halves back in order.
        const __m256i packed = _mm256_packs_epi32(StepsWide(block + i), StepsWide(block + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return i;
}
#endif

void Store(const float* block, std::size_t n, Sample* out) {
    std::size_t i = 0;
#if defined(FIVELANES_HAS_WIDE)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) i = StoreWide(block, n, out);
#endif
#if defined(__SSE2__)
    // Eight at a time, exactly as ToSample does it: scaled, held at full scale (NaN
    // included), rounded half away from zero, then packed to 16 bits, which the hold makes
    // exact. Compilers narrow 32 bits to 16 slowly on their own.
    const __m128 scale = _mm_set1_ps(1.0f / kSampleUnit);
    const __m128 hi = _mm_set1_ps(32767.0f);
    const __m128 lo = _mm_set1_ps(-32767.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    auto steps = [&](const float* from) {
        const __m128 v = _mm_max_ps(_mm_min_ps(_mm_mul_ps(_mm_loadu_ps(from), scale), hi), lo);
        return _mm_cvttps_epi32(_mm_add_ps(v, _mm_or_ps(half, _mm_and_ps(v, sign))));
    };
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(steps(block + i), steps(block + i + 4)));
#endif
    for (; i < n; ++i)
        out[i] = ToSample(block[i]);
}

} // namespace

void ToSamples(const float* samples, std::size_t n, Sample* out) {
    Store(samples, n, out);
}

FIVELANES_WIDE void RenderSound(const SoundDesc& sound, std::vector<float>& out) {
    const Envelope env = MakeEnvelope(sound, kNoCut, kNoCut);
    std::vector<float> wave(env.length);
    Oscillate(sound, sound.freq, wave.data(), wave.size());
    out.assign(env.length, 0.0f);
    env.Add(0, out.size(), wave.data(), out.data());
}

std::vector<Sample> ClipSamples::Flat() const {
    if (pieces.empty()) return samples;
    std::vector<Sample> flat;
    flat.reserve(length);
    for (const Piece& p : pieces)
        flat.insert(flat.end(), samples.begin() + p.from, samples.begin() + p.from + p.count);
    return flat;
}

// The song's state between steps: its notes, the oscillators still to fill, where the
// rows have got to. Every sample comes out of the same loops in the same order whatever
// the steps are, so a song made in steps is the song made at once.
struct MusicRenderer::State {
    using Sign = std::array<std::int64_t, 6>;

    MusicDesc music;
    ClipSamples song;
    std::size_t rowSamples = 0;
    std::size_t period = 0;
    std::vector<Play> plays;
    // Each oscillator that slides, wobbles or is noise, filled one at a time before the
    // rows: the plays point into them already.
    std::vector<std::pair<std::pair<int, int>, std::size_t>> toFill;
    std::map<std::pair<int, int>, std::unique_ptr<float[]>> waves;
    std::size_t filled = 0;
    std::size_t end = 0;
    std::size_t tail = 0;
    std::size_t length = 0;
    std::unique_ptr<Sweep> sweep;
    std::vector<Sweep> rounds;
    std::map<std::vector<Sign>, std::size_t> seen; // what a row plays -> where it is kept
    std::vector<Sign> sign;
    std::vector<const Play*> live;
    std::size_t next = 0;
    std::size_t r0 = 0; // the next row's first sample
    bool rowsBegun = false;
    bool done = false;

    explicit State(const MusicDesc& m) : music(m) {}
    void Plan();
    std::size_t FillOne();
    std::size_t Row();
};

void MusicRenderer::State::Plan() {
    rowSamples = static_cast<std::size_t>(music.SamplesPerRow(kSynthRate));
    period = static_cast<std::size_t>(music.TotalRows()) * rowSamples;
    if (period == 0) {
        done = true;
        return;
    }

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
    // each instrument that slides, wobbles or is noise is synthesised once, as long as
    // its longest play, and every play takes its own envelope of it as it is added.
    // Steady notes are made as they are added.
    std::map<std::pair<int, int>, std::size_t> longest;
    for (const auto& track : events)
        for (const NoteEvent& e : track) {
            const SoundDesc& d = music.instruments[static_cast<std::size_t>(e.instrument)];
            const bool steady = Steady(d);
            plays.push_back(
                {e.start, MakeEnvelope(d, e.gate, e.cut), nullptr, steady ? &d : nullptr,
                 PhaseStep(static_cast<float>(NoteFrequency(e.note))), e.instrument, e.note});
            if (steady) continue;
            std::size_t& n = longest[{e.instrument, e.note}];
            n = std::max(n, plays.back().env.length);
        }
    // Left unset until the oscillator writes them: every sample is written once.
    for (const auto& [key, n] : longest) {
        waves[key].reset(new float[n]);
        toFill.push_back({key, n});
    }
    std::size_t k = 0;
    end = period;
    for (const auto& track : events)
        for (const NoteEvent& e : track) {
            if (plays[k].steady == nullptr) plays[k].wave = waves[{e.instrument, e.note}].get();
            end = std::max(end, plays[k].start + plays[k].env.length);
            ++k;
        }
    std::stable_sort(plays.begin(), plays.end(),
                     [](const Play& a, const Play& b) { return a.start < b.start; });
    tail = music.loop ? end - period : 0;
    length = music.loop ? period : end;
    song.length = length;
}

std::size_t MusicRenderer::State::FillOne() {
    const auto& [key, n] = toFill[filled++];
    Oscillate(music.instruments[static_cast<std::size_t>(key.first)],
              static_cast<float>(NoteFrequency(key.second)), waves[key].get(), n);
    return n;
}

// Row by row into 16-bit samples, each written once. A row whose notes are the same as an
// earlier row's, at the same places in them, sounds the same: the song plays that row's
// samples again.
std::size_t MusicRenderer::State::Row() {
    std::vector<Sample>& out = song.samples;
    if (!rowsBegun) {
        rowsBegun = true;
        // Filled by appending, so that no sample is written twice (zeroed first, say).
        out.reserve(length);
        song.intro.resize(std::min(tail, period));
        sweep = std::make_unique<Sweep>(plays);
        // One sweep per time round the loop (more than one only when tails outlast the song).
        rounds = std::vector<Sweep>((tail + period - 1) / period, Sweep(plays));
    }
    if (r0 >= length) {
        done = true;
        return 0;
    }
    auto play = [&](std::size_t from, std::size_t count) {
        if (!song.pieces.empty() && song.pieces.back().from + song.pieces.back().count == from)
            song.pieces.back().count += static_cast<std::uint32_t>(count);
        else
            song.pieces.push_back(
                {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(count)});
    };
    const std::size_t rowStart = r0;
    const std::size_t r1 = std::min(length, r0 + rowSamples);
    r0 += rowSamples;
    if (r0 >= length) done = true;
    while (next < plays.size() && plays[next].start < r1)
        live.push_back(&plays[next++]);
    live.erase(std::remove_if(live.begin(), live.end(),
                              [&](const Play* p) { return p->start + p->env.length <= rowStart; }),
               live.end());
    if (rowStart >= tail) { // rows the loop's tails ring into are their own
        sign.assign(1, Sign{static_cast<std::int64_t>(r1 - rowStart), 0, 0, 0, 0, 0});
        for (const Play* p : live)
            sign.push_back(
                {static_cast<std::int64_t>(p->start) - static_cast<std::int64_t>(rowStart),
                 p->instrument, p->note, static_cast<std::int64_t>(p->env.holdEnd),
                 static_cast<std::int64_t>(p->env.cut), static_cast<std::int64_t>(p->env.length)});
        std::sort(sign.begin() + 1, sign.end());
        auto [it, fresh] = seen.emplace(sign, out.size());
        if (!fresh) {
            play(it->second, r1 - rowStart);
            return 1;
        }
    }
    play(out.size(), r1 - rowStart);
    float block[kBlock];
    Sample samples[kBlock];
    std::vector<Sample>& intro = song.intro;
    for (std::size_t b0 = rowStart; b0 < r1; b0 += kBlock) {
        const std::size_t n = std::min(kBlock, r1 - b0);
        std::fill(block, block + n, 0.0f);
        sweep->Add(b0, n, block);
        if (b0 < intro.size()) Store(block, std::min(n, intro.size() - b0), intro.data() + b0);
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            const std::size_t at = (r + 1) * period + b0;
            if (at < end) rounds[r].Add(at, std::min(n, end - at), block);
        }
        Store(block, n, samples);
        out.insert(out.end(), samples, samples + n);
    }
    return r1 - rowStart;
}

MusicRenderer::MusicRenderer(const MusicDesc& music) : state_(std::make_unique<State>(music)) {
    state_->Plan();
}

MusicRenderer::~MusicRenderer() = default;
MusicRenderer::MusicRenderer(MusicRenderer&&) noexcept = default;
MusicRenderer& MusicRenderer::operator=(MusicRenderer&&) noexcept = default;

bool MusicRenderer::Step(std::size_t samples) {
    State& s = *state_;
    std::size_t made = 0;
    while (!s.done && made < samples) {
        if (s.filled < s.toFill.size())
            made += s.FillOne();
        else
            made += std::max<std::size_t>(1, s.Row());
    }
    return s.done;
}

bool MusicRenderer::done() const {
    return state_->done;
}

ClipSamples MusicRenderer::Take() {
    return std::move(state_->song);
}

void RenderMusic(const MusicDesc& music, ClipSamples& song) {
    MusicRenderer renderer(music);
    renderer.Step(std::numeric_limits<std::size_t>::max());
    song = renderer.Take();
}

} // namespace platform
