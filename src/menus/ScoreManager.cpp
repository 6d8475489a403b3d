/*
 * Loads ten latest and ten best scores from the settings store when the component starts, then
 * writes back each best score that its latest one beats. Two tables of member pointers let the
 * loading, the comparison and the registration of state names go through the separate fields by
 * index.
 */
#include "menus/ScoreManager.h"

#include "menus/ScoreBoard.h"
#include "platform/Engine.h"

#include <string>

namespace game {

const std::array<ScoreManager::Slot, 10> ScoreManager::kLatest{
    &ScoreManager::scoreValue1, &ScoreManager::scoreValue2, &ScoreManager::scoreValue3,
    &ScoreManager::scoreValue4, &ScoreManager::scoreValue5, &ScoreManager::scoreValue6,
    &ScoreManager::scoreValue7, &ScoreManager::scoreValue8, &ScoreManager::scoreValue9,
    &ScoreManager::scoreValue10};
const std::array<ScoreManager::Slot, 10> ScoreManager::kBest{
    &ScoreManager::maxScoreValue1, &ScoreManager::maxScoreValue2, &ScoreManager::maxScoreValue3,
    &ScoreManager::maxScoreValue4, &ScoreManager::maxScoreValue5, &ScoreManager::maxScoreValue6,
    &ScoreManager::maxScoreValue7, &ScoreManager::maxScoreValue8, &ScoreManager::maxScoreValue9,
    &ScoreManager::maxScoreValue10};

void ScoreManager::OnStart() {
    auto& store = engine().store();
    ReadScores(store, *this, kLatest, kBest);
    // Index 2 is level 3: a latest of 120 against a best of 100 stores 120 under MaxScoreKey(3).
    // Equal scores write nothing.
    for (int i = 0; i < 10; ++i)
        if (this->*kLatest[i] > this->*kBest[i])
            store.SetInt(keys::MaxScoreKey(i + 1), this->*kLatest[i]);
}

void ScoreManager::Register(platform::Registry& registry) {
    auto type = registry.Add<ScoreManager>("ScoreManager");
    for (int i = 0; i < 10; ++i)
        type.state(("scoreValue" + std::to_string(i + 1)).c_str(), kLatest[i]);
    for (int i = 0; i < 10; ++i)
        type.state(("maxScoreValue" + std::to_string(i + 1)).c_str(), kBest[i]);
}

} // namespace game
