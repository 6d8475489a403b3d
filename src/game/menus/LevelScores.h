#pragma once

#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// What both best-score boards keep: the latest and the best score of every level as
// their start step read them, and the rule that raises a best.
class LevelScores {
  protected:
    std::int32_t scoreValue1 = 0, scoreValue2 = 0, scoreValue3 = 0, scoreValue4 = 0,
                 scoreValue5 = 0, scoreValue6 = 0, scoreValue7 = 0, scoreValue8 = 0,
                 scoreValue9 = 0, scoreValue10 = 0;
    std::int32_t maxScoreValue1 = 0, maxScoreValue2 = 0, maxScoreValue3 = 0, maxScoreValue4 = 0,
                 maxScoreValue5 = 0, maxScoreValue6 = 0, maxScoreValue7 = 0, maxScoreValue8 = 0,
                 maxScoreValue9 = 0, maxScoreValue10 = 0;

    // Reads the ten latest scores, then the ten best, level 1 first.
    void ReadScores(const platform::SettingsStore& store);
    // Stores level `level`'s latest score as its best when strictly greater than the best
    // as read; returns the best after that.
    std::int32_t RaiseBest(platform::SettingsStore& store, int level) const;

    // The twenty as private state of a board, latest scores first.
    template <class Board> static void AddScoreState(platform::TypeBuilder<Board>& type) {
        for (int i = 0; i < 10; ++i)
            type.state(("scoreValue" + std::to_string(i + 1)).c_str(), kLatest[i]);
        for (int i = 0; i < 10; ++i)
            type.state(("maxScoreValue" + std::to_string(i + 1)).c_str(), kBest[i]);
    }

  private:
    using Slot = std::int32_t LevelScores::*;
    static const std::array<Slot, 10> kLatest;
    static const std::array<Slot, 10> kBest;
};

} // namespace game
