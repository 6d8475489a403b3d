#pragma once

#include "platform/SettingsStore.h"
#include "progress/StoredKeys.h"

#include <array>

namespace game {

// Reads the ten latest scores, then the ten best, into the slots of a board component,
// level 1 first.
template <class Board, class Slot>
void ReadScores(const platform::SettingsStore& store, Board& board,
                const std::array<Slot, 10>& latest, const std::array<Slot, 10>& best) {
    for (int i = 0; i < 10; ++i)
        board.*latest[i] = store.GetInt(keys::ScoreKey(i + 1));
    for (int i = 0; i < 10; ++i)
        board.*best[i] = store.GetInt(keys::MaxScoreKey(i + 1));
}

} // namespace game
