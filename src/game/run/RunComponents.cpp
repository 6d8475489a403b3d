#include "game/run/RunComponents.h"

#include "platform/scene/Registry.h"
#include "game/progress/StoredKeys.h"
#include "game/run/Coin.h"
#include "game/run/CoinFalse.h"
#include "game/run/CoinLast.h"
#include "game/run/End.h"
#include "game/run/Enemy.h"
#include "game/run/EnemyLast.h"
#include "game/run/Ground.h"
#include "game/run/PlayerController.h"
#include "game/run/PlayerMenu.h"
#include "game/run/Score.h"
#include "game/run/Timer.h"

namespace game {

namespace {

// Where the run's score goes is where its level's death screen and the boards look.
void CheckScoreKeys(platform::SceneCheck& scene) {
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
    registry.AddSceneCheck(CheckScoreKeys);
}

} // namespace game
