/*
 * Shares score reading and best raising between the boards. ReadScores must run before RaiseBest,
 * which judges by the arrays.
 */
#include "game/menus/LevelScores.h"

#include "game/progress/StoredKeys.h"

namespace game {

void LevelScores::ReadScores(const platform::SettingsStore& store) {
    for (int level = 1; level <= kLevelCount; ++level)
        scoreValue[static_cast<std::size_t>(level - 1)] = store.GetInt(keys::ScoreKey(level));
    for (int level = 1; level <= kLevelCount; ++level)
        maxScoreValue[static_cast<std::size_t>(level - 1)] = store.GetInt(keys::MaxScoreKey(level));
}

// The array keeps the old best: with 95 against 80, 95 is stored and returned while maxScoreValue
// stays 80.
std::int32_t LevelScores::RaiseBest(platform::SettingsStore& store, int level) const {
    const std::int32_t latest = scoreValue[static_cast<std::size_t>(level - 1)];
    const std::int32_t best = maxScoreValue[static_cast<std::size_t>(level - 1)];
    if (latest <= best) return best;
    store.SetInt(keys::MaxScoreKey(level), latest);
    return latest;
}

} // namespace game
