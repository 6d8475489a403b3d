#pragma once

#include "game/Levels.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

// What both best-score boards keep: the latest and the best score of every level as
// their start step read them, and the rule that raises a best.
class LevelScores {
  protected:
    // Level n's at n - 1.
    std::array<std::int32_t, kLevelCount> scoreValue{};
    std::array<std::int32_t, kLevelCount> maxScoreValue{};

    // Reads every level's latest score, then every best, level 1 first.
    void ReadScores(const platform::SettingsStore& store);
    // Stores level `level`'s latest score as its best when strictly greater than the best
    // as read; returns the best after that.
    std::int32_t RaiseBest(platform::SettingsStore& store, int level) const;

    // Both rows as private state of a board, "scoreValue1"... first, then "maxScoreValue1"...
    template <class Board> static void AddScoreState(platform::TypeBuilder<Board>& type) {
        for (int level = 1; level <= kLevelCount; ++level)
            type.state(("scoreValue" + std::to_string(level)).c_str(), &LevelScores::scoreValue,
                       static_cast<std::size_t>(level - 1));
        for (int level = 1; level <= kLevelCount; ++level)
            type.state(("maxScoreValue" + std::to_string(level)).c_str(),
                       &LevelScores::maxScoreValue, static_cast<std::size_t>(level - 1));
    }
};

} // namespace game
