#pragma once

#include "platform/Numeric.h"
#include "platform/SettingsStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The store keys of the per-level scores, level 1 first.
inline std::string LatestScoreKey(int level) {
    return "Score" + platform::FormatInt(level);
}
inline std::string BestScoreKey(int level) {
    return "maxScore" + platform::FormatInt(level);
}

// Reads the ten latest scores, then the ten best, into the slots of a board component.
template <class Board, class Slot>
void ReadScores(const platform::SettingsStore& store, Board& board,
                const std::array<Slot, 10>& latest, const std::array<Slot, 10>& best) {
    for (int i = 0; i < 10; ++i)
        board.*latest[i] = store.GetInt(LatestScoreKey(i + 1));
    for (int i = 0; i < 10; ++i)
        board.*best[i] = store.GetInt(BestScoreKey(i + 1));
}

} // namespace game
