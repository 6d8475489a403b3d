/*
 * Reads the scores at start, then raises the stored bests of levels 1 to 10, without displaying
 * them.
 */
#include "game/menus/ScoreManager.h"

#include "platform/core/Engine.h"

namespace game {

void ScoreManager::OnStart() {
    auto& store = engine().store();
    ReadScores(store);
    for (int level = 1; level <= 10; ++level)
        RaiseBest(store, level);
}

void ScoreManager::Register(platform::Registry& registry) {
    auto type = registry.Add<ScoreManager>("ScoreManager");
    AddScoreState(type);
}

} // namespace game
