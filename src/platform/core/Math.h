#pragma once
// Vectors and colours.

#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Moves `current` straight toward `target` by at most `maxDelta`, landing exactly on the
// target when it is nearer than that (so repeated steps settle without jitter).
inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const float dx = target.x - current.x;
    const float dy = target.y - current.y;
    const float dz = target.z - current.z;
    const float sq = dx * dx + dy * dy + dz * dz;
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    const float dist = std::sqrt(sq);
    return {current.x + dx / dist * maxDelta, current.y + dy / dist * maxDelta,
            current.z + dz / dist * maxDelta};
}

} // namespace platform
