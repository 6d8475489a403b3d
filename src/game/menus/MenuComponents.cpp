#include "game/menus/MenuComponents.h"

#include "game/menus/AudioSettings.h"
#include "game/menus/ButtonFX.h"
#include "game/menus/DeathMenu.h"
#include "game/menus/Instagram.h"
#include "game/menus/LevelManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainScore.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/SceneChange.h"
#include "game/menus/SceneFirst.h"
#include "game/menus/ScoreManager.h"
#include "game/menus/WiFi.h"
#include "platform/scene/Registry.h"
#include "game/progress/StoredKeys.h"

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

// The death screen shows the score its level's Score stored.
void CheckDeathScoreKeys(platform::SceneCheck& scene) {
    for (const auto& [path, menu] : scene.Find<DeathMenu>())
        keys::CheckScoreLevelKey(scene, path, "DeathMenu.scoreLevel", menu->scoreLevel);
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
