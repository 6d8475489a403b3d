#pragma once

#include "game/run/TimeTable.h"

#include <array>
#include <cstdint>

namespace game {

// A row of the tutorial script: which prepared template comes, what happens to the hint
// arrow, and the interval that takes over after the countdown has been reset (so a new
// interval applies from the spawn after next). 0 keeps the interval.
struct ScriptStep {
    enum class Arrow { Keep, ShowFirst, HideAfter };
    std::int32_t entry;
    Arrow arrow = Arrow::Keep;
    float nextSpawnTime = 0.0f;
};

// clang-format off
inline constexpr std::array<TimeRow<ScriptStep>, 9> kTutorialScriptRows{{
    {-kUnbounded, 4.0f, {0}},
    {4.0f, 9.0f, {1}},
    {9.0f, 14.0f, {2}},
    {14.0f, 19.0f, {3, ScriptStep::Arrow::ShowFirst}},
    {19.0f, 22.0f, {4, ScriptStep::Arrow::HideAfter, 3.0f}},
    {22.0f, 25.0f, {5, ScriptStep::Arrow::Keep, 3.0f}},
    {25.0f, 28.0f, {6, ScriptStep::Arrow::Keep, 3.0f}},
    {28.0f, 30.0f, {7, ScriptStep::Arrow::Keep, 5.0f}},
    {30.0f, kUnbounded, {8, ScriptStep::Arrow::Keep, 10.0f}},
}};
// clang-format on

inline constexpr TimeTable<ScriptStep> kTutorialScript{kTutorialScriptRows,
                                                       TimeTable<ScriptStep>::FirstRow::Strict};
static_assert(kTutorialScript.Ordered());

// The script spawns entries 0 to 8 of the tutorial's templates.
inline constexpr std::int32_t kTutorialEntries = 9;

} // namespace game
