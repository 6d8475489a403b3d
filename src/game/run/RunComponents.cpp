/*
 * Gathers the registration of the run's components into one call, and adds a check on the key
 * under which each score in a scene is stored.
 */
#include "game/run/RunComponents.h"

#include "game/progress/StoredKeys.h"
#include "game/run/Coin.h"
#include "game/run/DeathWatch.h"
#include "game/run/EndMarker.h"
#include "game/run/Enemy.h"
#include "game/run/FinalLevelCoin.h"
#include "game/run/FinalLevelEnemy.h"
#include "game/run/MenuHeartRow.h"
#include "game/run/PlayerController.h"
#include "game/run/RunClock.h"
#include "game/run/RunScore.h"
#include "game/run/ShortLivedEffect.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {

// Where the run's score goes is where its level's death screen and the boards look.
void CheckScoreKeys(platform::SceneCheck& scene) {
    // RunScore writes to this key every frame and derives the best score's key from it, so a wrong
    // one would send both astray. The path tells the check which object it concerns.
    for (const auto& [path, score] : scene.Find<RunScore>())
        keys::CheckScoreLevelKey(scene, path, "Score.scoreLevel", score->scoreLevel);
}

} // namespace

void RegisterRunComponents(platform::Registry& registry) {
    PlayerController::Register(registry);
    MenuHeartRow::Register(registry);
    Enemy::Register(registry);
    FinalLevelEnemy::Register(registry);
    Coin::Register(registry);
    FinalLevelCoin::Register(registry);
    ShortLivedEffect::Register(registry);
    RunScore::Register(registry);
    RunClock::Register(registry);
    DeathWatch::Register(registry);
    EndMarker::Register(registry);
    // Added for the scene as a whole, since it searches the scene for its RunScore components
    // itself.
    registry.AddSceneCheck(CheckScoreKeys);
}

} // namespace game
