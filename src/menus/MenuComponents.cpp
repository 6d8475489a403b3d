/*
 * Registers the menu components and adds two scene checks that the registry runs on scene data.
 * The checks cover string fields that must match keys used elsewhere, which a component's type
 * alone cannot guarantee. A scene holding neither a LevelManager nor a DeathMenu gives them
 * nothing to report.
 */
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
#include "platform/scene/Registry.h"
#include "progress/StoredKeys.h"

#include <string>

namespace game {

namespace {

// A level unlock entry pays in one of the ten currencies.
void CheckLevelCurrencies(platform::SceneCheck& scene) {
    // The loop goes on after an error, so one pass reports every wrong entry, each with its
    // object's path and the offending value.
    for (const auto& [path, entry] : scene.Find<LevelManager>())
        if (!keys::IsCurrencyKey(entry->MoneyName))
            scene.Error(path, "LevelManager.MoneyName",
                        "\"" + entry->MoneyName + "\" is not one of the ten currency keys");
}

// The death screen shows the score its level's Score stored.
void CheckDeathScoreKeys(platform::SceneCheck& scene) {
    // The key test itself lives with the stored keys; this only hands it the field name to report
    // and the value.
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

    // These are added to the registry rather than to one type, since each check searches a whole
    // scene for its components.
    registry.AddSceneCheck(CheckLevelCurrencies);
    registry.AddSceneCheck(CheckDeathScoreKeys);
}

} // namespace game
