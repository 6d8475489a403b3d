#include "menus/MenuComponents.h"

#include "menus/AudioSettings.h"
#include "menus/ButtonFX.h"
#include "menus/DeathMenu.h"
#include "menus/Instagram.h"
#include "menus/LevelManager.h"
#include "menus/MainMenu.h"
#include "menus/MainScore.h"
#include "menus/PauseMenu.h"
#include "menus/SceneChange.h"
#include "menus/SceneFirst.h"
#include "menus/ScoreManager.h"
#include "menus/WiFi.h"
#include "platform/Numeric.h"
#include "platform/Registry.h"
#include "progress/StoredKeys.h"

#include <string>

namespace game {

namespace {

// A level unlock entry pays in one of the ten currencies.
void CheckLevelCurrencies(platform::SceneCheck& scene) {
    for (const auto& [path, entry] : scene.Find<LevelManager>())
        if (!keys::IsCurrencyKey(entry->MoneyName))
            scene.Error(path, "LevelManager.MoneyName",
                        "\"" + entry->MoneyName + "\" is not one of the ten currency keys");
}

// The death screen reads the score its level's Score writes: "Score4" in "Level4". Only
// the ten score keys reach the boards, so other scenes still need one of them.
void CheckDeathScoreKeys(platform::SceneCheck& scene) {
    std::string expected;
    for (int level = 1; level <= keys::kLevelCount; ++level)
        if (scene.sceneName() == "Level" + platform::FormatInt(level))
            expected = keys::ScoreKey(level);
    for (const auto& [path, menu] : scene.Find<DeathMenu>()) {
        bool isScoreKey = false;
        for (int level = 1; level <= keys::kLevelCount; ++level)
            isScoreKey = isScoreKey || menu->scoreLevel == keys::ScoreKey(level);
        if (!expected.empty() && menu->scoreLevel != expected)
            scene.Error(path, "DeathMenu.scoreLevel",
                        "\"" + menu->scoreLevel + "\" is not this level's score key \"" + expected +
                            "\"");
        else if (!isScoreKey)
            scene.Error(path, "DeathMenu.scoreLevel",
                        "\"" + menu->scoreLevel +
                            "\" is not one of the score keys Score1 to Score10");
    }
}

} // namespace

void RegisterMenuComponents(platform::Registry& registry) {
    SceneChange::Register(registry);
    SceneFirst::Register(registry);
    MainMenu::Register(registry);
    LevelManager::Register(registry);
    DeathMenu::Register(registry);
    PauseMenu::Register(registry);
    ScoreManager::Register(registry);
    MainScore::Register(registry);
    AudioSettings::Register(registry);
    ButtonFX::Register(registry);
    WiFi::Register(registry);
    Instagram::Register(registry);

    registry.AddSceneCheck(CheckLevelCurrencies);
    registry.AddSceneCheck(CheckDeathScoreKeys);
}

} // namespace game
