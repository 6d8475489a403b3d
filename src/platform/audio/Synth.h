#pragma once
// Turns sound and music descriptions into mono samples, once, at load. Deterministic:
// the same description gives the same samples on every machine run.

#include "platform/audio/SoundFormat.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

constexpr int kSynthRate = 48000; // samples per second

// Songs are kept as 16-bit samples of full scale 2 (channels may add up above 1; the
// mixer's clipper takes care of that): half the memory of floats, for minutes of music.
using Sample = std::int16_t;
constexpr float kSampleUnit = 2.0f / 32767.0f; // the value of one step
// Rounded to the nearest step, held at full scale (NaN gives full scale, never undefined).
inline Sample ToSample(float v) {
    const float steps = std::max(-32767.0f, std::min(32767.0f, v * (1.0f / kSampleUnit)));
    return static_cast<Sample>(static_cast<int>(steps + (steps < 0.0f ? -0.5f : 0.5f)));
}

// The whole sound: attack + decay + sustain + release seconds of samples in -1..1.
void RenderSound(const SoundDesc& sound, std::vector<float>& out);
// samples[0, n) as ToSample makes them, many at a time.
void ToSamples(const float* samples, std::size_t n, Sample* out);

// A stretch of a clip's samples: samples[from, from + count).
struct Piece {
    std::uint32_t from = 0;
    std::uint32_t count = 0;
};

// What a clip plays. A song keeps each row that sounds the same as an earlier one only
// once (songs repeat their patterns, and their patterns their bars): it plays `pieces`
// of `samples` in turn. A sound plays its samples in order and has no pieces.
struct ClipSamples {
    std::vector<Sample> samples;
    std::vector<Piece> pieces;
    // A looping song: its first samples as they sound the first time round, before the
    // tails of its last notes ring into them. Empty otherwise.
    std::vector<Sample> intro;
    std::size_t length = 0; // samples played once round

    // Once round in order, as a listener hears it after the first time (tools, tests).
    std::vector<Sample> Flat() const;
};

// A song. A looping song comes out as one period whose end joins its start (the tails
// of the last notes ring on into its first samples) and, in `intro`, the first samples
// as they sound the first time, before anything rang. A song that does not loop comes
// out whole, its last notes' tails included, and `intro` is empty.
void RenderMusic(const MusicDesc& music, ClipSamples& out);

// The same song made a bounded piece at a time, so that a front end can spread its making
// over frames: the result is RenderMusic's, sample for sample, whatever the pieces.
class MusicRenderer {
  public:
    explicit MusicRenderer(const MusicDesc& music);
    ~MusicRenderer();
    MusicRenderer(MusicRenderer&&) noexcept;
    MusicRenderer& operator=(MusicRenderer&&) noexcept;

    // Makes about `samples` more samples (at least one row or one note's oscillator, so
    // every call gets on); true once the song is whole.
    bool Step(std::size_t samples);
    bool done() const;
    // The song, once done.
    ClipSamples Take();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
