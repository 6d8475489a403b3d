#pragma once
// Number helpers: saturating int32 arithmetic, the one clamp to int32, the decimal formatters.

#include <cstdint>
#include <string>

namespace platform {

// Currency balances and counters are "unbounded" in the game's rules, but a 32-bit signed
// overflow is undefined behaviour in C++, so every addition and subtraction saturates.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b);

// The one clamp to int32: a wider whole number held at the int32 limits.
std::int32_t ClampToInt32(std::int64_t value);

// Whole units toward zero (a clock's seconds, an operation's whole-number argument), held
// at the int32 limits; NaN gives 0. A cast would be undefined behaviour out of range.
std::int32_t TruncateToInt32(double value);

// The "0" number format of labels: the nearest whole number, halves away from zero.
std::int32_t RoundHalfAwayFromZero(float value);

// Whole numbers as plain digits, a leading minus sign when negative.
std::string FormatInt(std::int32_t value);
std::string FormatRounded(float value);

// The one formatter of fractional numbers: the shortest decimal that reads back as the
// very same value ("0.25", "-1e+21"); whole numbers below 2^53 as plain digits ("2").
std::string ShortestDecimal(double value);
// The same at single precision: "0.05" for 0.05f, not "0.05000000074505806".
std::string ShortestDecimal(float value);

} // namespace platform
