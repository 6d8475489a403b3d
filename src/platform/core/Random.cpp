#include "platform/core/Random.h"

namespace platform {

// PCG32 (XSH RR): small, fast and well understood.
void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
    draws_ = 0;
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    ++draws_;
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
    const std::uint32_t draw = NextU32();
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps the draw onto the span without the bias of a plain modulo
    // for the small spans the game uses.
    const std::uint64_t offset = (static_cast<std::uint64_t>(draw) * span) >> 32u;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) +
                                     static_cast<std::int64_t>(offset));
}

float Random::Range(float min, float max) {
    const std::uint32_t draw = NextU32();
    // 24 bits over [0, 2^24] inclusive so that both ends can come out.
    const double unit = static_cast<double>(draw >> 8u) / static_cast<double>((1u << 24u) - 1u);
    return static_cast<float>(static_cast<double>(min) +
                              (static_cast<double>(max) - static_cast<double>(min)) * unit);
}

} // namespace platform
