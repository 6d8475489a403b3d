#pragma once
// The process-wide random generator, the same on every build for a seed.

#include <cstdint>

namespace platform {

// The process-wide generator. Its mappings are our own rather than the standard
// distributions, whose output differs between standard libraries: a seed and an input
// log must replay identically on every build.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eedu) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // min..max-1 with equal chance; always consumes exactly one draw, even when the range
    // holds a single value. An empty or inverted range yields min.
    std::int32_t Range(std::int32_t min, std::int32_t max);

    // A float in [min, max]; either end may come out.
    float Range(float min, float max);

    std::uint32_t NextU32();
    std::uint64_t draws() const { return draws_; }

    // The whole generator, for replays that start where a run started.
    struct State {
        std::uint64_t state = 0;
        std::uint64_t inc = 0;
        std::uint64_t draws = 0;
        bool operator==(const State&) const = default;
    };
    State GetState() const { return {state_, inc_, draws_}; }
    void SetState(const State& s) {
        state_ = s.state;
        inc_ = s.inc | 1u; // the increment of this generator is always odd
        draws_ = s.draws;
    }

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
    std::uint64_t draws_ = 0;
};

} // namespace platform
