/*
 * Reads all latest and best scores into the inherited arrays first, then raises each level's best,
 * since RaiseBest compares those arrays, not the store.
 */
#include "game/menus/BestScoreUpdater.h"

#include "game/Levels.h"
#include "platform/core/Engine.h"

namespace game {

void BestScoreUpdater::OnStart() {
    auto& store = engine().store();
    ReadScores(store);
    for (int level = 1; level <= kLevelCount; ++level)
        RaiseBest(store, level);
}

void BestScoreUpdater::Register(platform::Registry& registry) {
    auto type = registry.Add<BestScoreUpdater>("ScoreManager");
    AddScoreState(type);
}

} // namespace game
