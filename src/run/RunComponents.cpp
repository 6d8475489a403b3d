/*
 * Registers the components of a run in one call, and adds a scene check on where scores are
 * stored. RegisterRunComponents hands the registry to each component's own Register, then adds
 * CheckScoreKeys, which goes through the Score components of a scene.
 */
#include "run/RunComponents.h"

#include "platform/scene/Registry.h"
#include "progress/StoredKeys.h"
#include "run/Coin.h"
#include "run/CoinFalse.h"
#include "run/CoinLast.h"
#include "run/End.h"
#include "run/Enemy.h"
#include "run/EnemyLast.h"
#include "run/Ground.h"
#include "run/PlayerController.h"
#include "run/PlayerMenu.h"
#include "run/Score.h"
#include "run/Timer.h"

namespace game {

namespace {

// Where the run's score goes is where its level's death screen and the boards look.
void CheckScoreKeys(platform::SceneCheck& scene) {
    // The path and field name go along with the level to identify the Score being checked.
    for (const auto& [path, score] : scene.Find<Score>())
        keys::CheckScoreLevelKey(scene, path, "Score.scoreLevel", score->scoreLevel);
}

} // namespace

void RegisterRunComponents(platform::Registry& registry) {
    PlayerController::Register(registry);
    PlayerMenu::Register(registry);
    Enemy::Register(registry);
    EnemyLast::Register(registry);
    Coin::Register(registry);
    CoinLast::Register(registry);
    CoinFalse::Register(registry);
    Score::Register(registry);
    Timer::Register(registry);
    Ground::Register(registry);
    End::Register(registry);
    // Handed over as a function and not called here, since it needs a SceneCheck to work on.
    registry.AddSceneCheck(CheckScoreKeys);
}

} // namespace game
