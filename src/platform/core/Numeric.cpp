#include "platform/core/Numeric.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {
std::int32_t Clamp64(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
} // namespace

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return Clamp64(static_cast<std::int64_t>(a) + b);
}

std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    return Clamp64(static_cast<std::int64_t>(a) - b);
}

std::string FormatInt(std::int32_t value) {
    return std::to_string(value);
}

std::int32_t RoundHalfAwayFromZero(float value) {
    if (std::isnan(value)) return 0;
    const double r = std::round(static_cast<double>(value)); // std::round rounds halves away
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::int32_t TruncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

std::string FormatRounded(float value) {
    return FormatInt(RoundHalfAwayFromZero(value));
}

} // namespace platform
