/*
 * Narrows numbers to int32 by saturating and prints numbers as text. Sums are taken in 64 bits and
 * then clamped, while floats are rounded, then truncated within the same limits before printing.
 * Fractions are printed with growing precision until the text parses back equal.
 */
#include "platform/core/Numeric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

std::int32_t ClampToInt32(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widening one operand makes the sum 64-bit: 2147483647 + 1 reaches the clamp as 2147483648
    // and returns 2147483647.
    return ClampToInt32(static_cast<std::int64_t>(a) + b);
}

std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    return ClampToInt32(static_cast<std::int64_t>(a) - b);
}

std::int32_t TruncateToInt32(double value) {
    // NaN would fail both limit tests below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

std::int32_t RoundHalfAwayFromZero(float value) {
    // std::round rounds halves away from zero; NaN stays NaN and gives 0.
    return TruncateToInt32(std::round(static_cast<double>(value)));
}

std::string FormatInt(std::int32_t value) {
    return std::to_string(value);
}

std::string FormatRounded(float value) {
    return FormatInt(RoundHalfAwayFromZero(value));
}

std::string ShortestDecimal(double value) {
    char buffer[32];
    // Without this branch 100 would print as 1e+02, since one digit already reads back equal.
    if (std::fabs(value) < 0x1p53 && value == std::floor(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // Infinities and NaN print as inf and nan at any precision.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        // 0.25 fails as 0.2, then matches at two digits; NaN equals nothing, so it runs through
        // all 17 precisions.
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

std::string ShortestDecimal(float value) {
    char buffer[32];
    if (std::fabs(value) < 0x1p24f && value == std::floor(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
        return buffer;
    }
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        // Parsed as float, 0.05 matches 0.05f at one digit; strtod would give a double unequal to
        // the widened value.
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

} // namespace platform
