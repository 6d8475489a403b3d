#pragma once

#include "game/run/TimeTable.h"

#include <array>

namespace game {

// What a speed schedule says for a level time: the factor on a mover's base speed, or,
// on the final level after 182 s, that the mover takes itself out of play.
struct SpeedStep {
    float factor;
    bool expire = false;
};

// clang-format off
inline constexpr std::array<TimeRow<SpeedStep>, 23> kStandardSpeedRows{{
    {-kUnbounded, 10.0f, {1.4f}},
    {10.0f, 25.0f, {1.5f}},
    {25.0f, 40.0f, {1.6f}},
    {40.0f, 55.0f, {1.75f}},
    {55.0f, 70.0f, {2.0f}},
    {70.0f, 85.0f, {2.25f}},
    {85.0f, 100.0f, {2.5f}},
    {100.0f, 115.0f, {2.75f}},
    {115.0f, 135.0f, {3.0f}},
    {135.0f, 150.0f, {3.25f}},
    {150.0f, 165.0f, {3.5f}},
    {165.0f, 180.0f, {3.75f}},
    {180.0f, 195.0f, {4.0f}},
    {195.0f, 210.0f, {4.1f}},
    {210.0f, 225.0f, {4.2f}},
    {225.0f, 240.0f, {4.3f}},
    {240.0f, 255.0f, {4.4f}},
    {255.0f, 270.0f, {4.5f}},
    {270.0f, 290.0f, {4.6f}},
    {290.0f, 320.0f, {4.7f}},
    {320.0f, 360.0f, {4.8f}},
    {360.0f, 460.0f, {5.0f}},
    {460.0f, kUnbounded, {5.5f}},
}};
// clang-format on

// The final level slows down twice (42-70 s and 88-135 s) to give the player air.
// clang-format off
inline constexpr std::array<TimeRow<SpeedStep>, 11> kFinalSpeedRows{{
    {-kUnbounded, 8.0f, {1.0f}},
    {8.0f, 22.0f, {1.25f}},
    {22.0f, 32.0f, {1.3f}},
    {32.0f, 42.0f, {1.4f}},
    {42.0f, 70.0f, {0.7f}},
    {70.0f, 88.0f, {1.5f}},
    {88.0f, 135.0f, {0.8f}},
    {135.0f, 146.0f, {1.5f}},
    {146.0f, 162.0f, {1.6f}},
    {162.0f, 182.0f, {1.8f}},
    {182.0f, kUnbounded, {0.0f, true}},
}};
// clang-format on

// Hazards and coins of the standard levels.
inline constexpr TimeTable<SpeedStep> kStandardSpeed{kStandardSpeedRows,
                                                     TimeTable<SpeedStep>::FirstRow::Inclusive};
// Hazards and coins of the final level.
inline constexpr TimeTable<SpeedStep> kFinalSpeed{kFinalSpeedRows,
                                                  TimeTable<SpeedStep>::FirstRow::Inclusive};

static_assert(kStandardSpeed.Ordered() && kFinalSpeed.Ordered());

} // namespace game
