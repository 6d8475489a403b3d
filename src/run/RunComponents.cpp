#include "run/RunComponents.h"

#include "platform/Numeric.h"
#include "platform/Registry.h"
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

#include <string>

namespace game {

namespace {

// The score a run stores is the one its level's death screen and the boards read: "Score4"
// in "Level4", and one of the ten score keys anywhere else.
void CheckScoreKeys(platform::SceneCheck& scene) {
    std::string expected;
    for (int level = 1; level <= keys::kLevelCount; ++level)
        if (scene.sceneName() == "Level" + platform::FormatInt(level))
            expected = keys::ScoreKey(level);
    for (const auto& [path, score] : scene.Find<Score>()) {
        bool isScoreKey = false;
        for (int level = 1; level <= keys::kLevelCount; ++level)
            isScoreKey = isScoreKey || score->scoreLevel == keys::ScoreKey(level);
        if (!expected.empty() && score->scoreLevel != expected)
            scene.Error(path, "Score.scoreLevel",
                        "\"" + score->scoreLevel + "\" is not this level's score key \"" +
                            expected + "\"");
        else if (!isScoreKey)
            scene.Error(path, "Score.scoreLevel",
                        "\"" + score->scoreLevel +
                            "\" is not one of the score keys Score1 to Score10");
    }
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
