#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Currency balances and counters are "unbounded" in the game's rules, but a 32-bit signed
// overflow is undefined behaviour in C++, so every addition and subtraction saturates.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b);

// The game's one decimal formatter: plain digits, a leading minus sign when negative.
std::string FormatInt(std::int32_t value);

// The "0" number format of labels: the nearest whole number, halves away from zero.
std::int32_t RoundHalfAwayFromZero(float value);

// Whole units toward zero (a clock's seconds), held at the int32 limits; NaN gives 0.
std::int32_t TruncateToInt32(float value);
std::string FormatRounded(float value);

} // namespace platform
