#pragma once

#include "game/run/TimeTable.h"

#include <array>
#include <cstdint>

namespace game {

// A row of an enemy spawn schedule: the wave-size range [minSize, maxSize) drawn from in
// every frame step the row matches, and the factor on the base interval. `stop` switches
// the spawner off (the final level after 182 s).
struct WaveStep {
    std::int32_t minSize;
    std::int32_t maxSize;
    float factor;
    bool stop = false;
};

// A row of a coin spawn schedule: the factor on the base interval, or `stop`.
struct CoinStep {
    float factor;
    bool stop = false;
};

// clang-format off
inline constexpr std::array<TimeRow<WaveStep>, 23> kStandardWaveRows{{
    {-kUnbounded, 10.0f, {1, 2, 2.0f}},
    {10.0f, 25.0f, {1, 2, 1.75f}},
    {25.0f, 40.0f, {1, 3, 1.5f}},
    {40.0f, 55.0f, {1, 3, 1.25f}},
    {55.0f, 70.0f, {1, 3, 1.15f}},
    {70.0f, 85.0f, {1, 3, 1.0f}},
    {85.0f, 100.0f, {1, 3, 0.9f}},
    {100.0f, 115.0f, {1, 3, 0.8f}},
    {115.0f, 135.0f, {1, 3, 0.7f}},
    {135.0f, 150.0f, {1, 3, 0.6f}},
    {150.0f, 165.0f, {1, 3, 0.5f}},
    {165.0f, 180.0f, {1, 3, 0.49f}},
    {180.0f, 195.0f, {1, 3, 0.48f}},
    {195.0f, 210.0f, {1, 3, 0.47f}},
    {210.0f, 225.0f, {1, 3, 0.46f}},
    {225.0f, 240.0f, {1, 3, 0.45f}},
    {240.0f, 255.0f, {1, 3, 0.44f}},
    {255.0f, 270.0f, {1, 3, 0.43f}},
    {270.0f, 290.0f, {1, 3, 0.42f}},
    {290.0f, 320.0f, {1, 3, 0.41f}},
    {320.0f, 360.0f, {1, 3, 0.40f}},
    {360.0f, 460.0f, {1, 3, 0.35f}},
    {460.0f, kUnbounded, {1, 3, 0.33f}},
}};
// clang-format on

// The final level comes in larger waves early on and stops after 182 s, when the end
// marker (spawned at 180 s) is on its way.
// clang-format off
inline constexpr std::array<TimeRow<WaveStep>, 11> kFinalWaveRows{{
    {-kUnbounded, 8.0f, {1, 2, 2.0f}},
    {8.0f, 22.0f, {3, 4, 1.0f}},
    {22.0f, 32.0f, {2, 3, 0.8f}},
    {32.0f, 42.0f, {3, 4, 0.6f}},
    {42.0f, 70.0f, {1, 3, 1.0f}},
    {70.0f, 88.0f, {2, 3, 0.6f}},
    {88.0f, 135.0f, {1, 3, 0.8f}},
    {135.0f, 146.0f, {1, 3, 0.55f}},
    {146.0f, 162.0f, {1, 3, 0.45f}},
    {162.0f, 182.0f, {1, 2, 0.65f}},
    {182.0f, kUnbounded, {0, 0, 0.0f, true}},
}};
// clang-format on

// clang-format off
inline constexpr std::array<TimeRow<CoinStep>, 23> kStandardCoinRows{{
    {-kUnbounded, 10.0f, {2.0f}},
    {10.0f, 25.0f, {1.75f}},
    {25.0f, 40.0f, {1.5f}},
    {40.0f, 55.0f, {1.25f}},
    {55.0f, 70.0f, {1.15f}},
    {70.0f, 85.0f, {1.0f}},
    {85.0f, 100.0f, {0.9f}},
    {100.0f, 115.0f, {0.8f}},
    {115.0f, 135.0f, {0.7f}},
    {135.0f, 150.0f, {0.6f}},
    {150.0f, 165.0f, {0.5f}},
    {165.0f, 180.0f, {0.49f}},
    {180.0f, 195.0f, {0.48f}},
    {195.0f, 210.0f, {0.47f}},
    {210.0f, 225.0f, {0.46f}},
    {225.0f, 240.0f, {0.45f}},
    {240.0f, 255.0f, {0.44f}},
    {255.0f, 270.0f, {0.43f}},
    {270.0f, 290.0f, {0.42f}},
    {290.0f, 320.0f, {0.41f}},
    {320.0f, 360.0f, {0.40f}},
    {360.0f, 460.0f, {0.35f}},
    {460.0f, kUnbounded, {0.33f}},
}};
// clang-format on

// clang-format off
inline constexpr std::array<TimeRow<CoinStep>, 11> kFinalCoinRows{{
    {-kUnbounded, 8.0f, {2.0f}},
    {8.0f, 22.0f, {1.0f}},
    {22.0f, 32.0f, {0.8f}},
    {32.0f, 42.0f, {0.6f}},
    {42.0f, 70.0f, {1.0f}},
    {70.0f, 88.0f, {0.6f}},
    {88.0f, 135.0f, {0.8f}},
    {135.0f, 146.0f, {0.55f}},
    {146.0f, 162.0f, {0.45f}},
    {162.0f, 182.0f, {0.65f}},
    {182.0f, kUnbounded, {0.0f, true}},
}};
// clang-format on

// How many templates the coin pool leaves out at the end of the `coins` array: rarer
// currencies stop coming as the run goes on. No row matches exactly 60, 120, 180 or 360 s,
// and a coin due then waits a frame.
// clang-format off
inline constexpr std::array<TimeRow<std::int32_t>, 5> kCoinPoolRows{{
    {-kUnbounded, 60.0f, 0},
    {60.0f, 120.0f, 1},
    {120.0f, 180.0f, 2},
    {180.0f, 360.0f, 3},
    {360.0f, kUnbounded, 4},
}};
// clang-format on

inline constexpr TimeTable<WaveStep> kStandardWaves{kStandardWaveRows,
                                                    TimeTable<WaveStep>::FirstRow::Inclusive};
inline constexpr TimeTable<WaveStep> kFinalWaves{kFinalWaveRows,
                                                 TimeTable<WaveStep>::FirstRow::Inclusive};
inline constexpr TimeTable<CoinStep> kStandardCoins{kStandardCoinRows,
                                                    TimeTable<CoinStep>::FirstRow::Inclusive};
inline constexpr TimeTable<CoinStep> kFinalCoins{kFinalCoinRows,
                                                 TimeTable<CoinStep>::FirstRow::Inclusive};
inline constexpr TimeTable<std::int32_t> kCoinPool{kCoinPoolRows,
                                                   TimeTable<std::int32_t>::FirstRow::Strict};
static_assert(kStandardWaves.Ordered() && kFinalWaves.Ordered() && kStandardCoins.Ordered() &&
              kFinalCoins.Ordered() && kCoinPool.Ordered());

// The fewest coin templates with which every pool a spawner can reach still holds one:
// a standard spawner runs past 360 s, the final-level one stops at 182 s.
inline constexpr std::int32_t kStandardCoinTemplatesNeeded = 5;
inline constexpr std::int32_t kFinalCoinTemplatesNeeded = 4;

} // namespace game
