#include "game/menus/LevelScores.h"

#include "game/progress/StoredKeys.h"

namespace game {

const std::array<LevelScores::Slot, 10> LevelScores::kLatest{
    &LevelScores::scoreValue1, &LevelScores::scoreValue2, &LevelScores::scoreValue3,
    &LevelScores::scoreValue4, &LevelScores::scoreValue5, &LevelScores::scoreValue6,
    &LevelScores::scoreValue7, &LevelScores::scoreValue8, &LevelScores::scoreValue9,
    &LevelScores::scoreValue10};
const std::array<LevelScores::Slot, 10> LevelScores::kBest{
    &LevelScores::maxScoreValue1, &LevelScores::maxScoreValue2, &LevelScores::maxScoreValue3,
    &LevelScores::maxScoreValue4, &LevelScores::maxScoreValue5, &LevelScores::maxScoreValue6,
    &LevelScores::maxScoreValue7, &LevelScores::maxScoreValue8, &LevelScores::maxScoreValue9,
    &LevelScores::maxScoreValue10};

void LevelScores::ReadScores(const platform::SettingsStore& store) {
    for (int i = 0; i < 10; ++i)
        this->*kLatest[i] = store.GetInt(keys::ScoreKey(i + 1));
    for (int i = 0; i < 10; ++i)
        this->*kBest[i] = store.GetInt(keys::MaxScoreKey(i + 1));
}

std::int32_t LevelScores::RaiseBest(platform::SettingsStore& store, int level) const {
    const std::int32_t latest = this->*kLatest[level - 1];
    const std::int32_t best = this->*kBest[level - 1];
    if (latest <= best) return best;
    store.SetInt(keys::MaxScoreKey(level), latest);
    return latest;
}

} // namespace game
