/*
 * Registers the menu component types and adds two checks on the data of scenes that use them. Each
 * type describes its own fields and operations in its Register method, and this code only calls
 * them in turn. The checks find components by type and report stored key names that do not fit.
 */
#include "game/menus/MenuComponents.h"

#include "game/menus/AudioSettings.h"
#include "game/menus/BestScoreBoard.h"
#include "game/menus/BestScoreUpdater.h"
#include "game/menus/ButtonClickSound.h"
#include "game/menus/ConnectivityIndicator.h"
#include "game/menus/DeathMenu.h"
#include "game/menus/LevelUnlockEntry.h"
#include "game/menus/LinkOpener.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuPages.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/RestartCountdown.h"
#include "game/menus/Splash.h"
#include "game/menus/StoredVolumes.h"
#include "game/menus/TutorialTimeout.h"
#include "game/menus/WorldBoardView.h"
#include "game/progress/StoredKeys.h"
#include "platform/scene/Registry.h"

#include <string>

namespace game {

namespace {

// A level unlock entry pays in one of the ten currencies.
void CheckLevelCurrencies(platform::SceneCheck& scene) {
    // An error does not stop the loop, so one pass reports every entry with a bad key, each under
    // its own path.
    for (const auto& [path, entry] : scene.Find<LevelUnlockEntry>())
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
    // The name a type registers can differ from its class name: Splash goes in as "SceneChange"
    // and TutorialTimeout as "SceneFirst".
    Splash::Register(registry);
    TutorialTimeout::Register(registry);
    MainMenu::Register(registry);
    LevelUnlockEntry::Register(registry);
    DeathMenu::Register(registry);
    PauseMenu::Register(registry);
    BestScoreUpdater::Register(registry);
    BestScoreBoard::Register(registry);
    AudioSettings::Register(registry);
    StoredVolumes::Register(registry);
    ButtonClickSound::Register(registry);
    ConnectivityIndicator::Register(registry);
    LinkOpener::Register(registry);
    MenuPages::Register(registry);
    RestartCountdown::Register(registry);
    WorldBoardView::Register(registry);
    // Defined beside WorldBoardView, which is why it has no include of its own above.
    DailyChallengeEntry::Register(registry);

    // The checks look up LevelUnlockEntry and DeathMenu, both registered above.
    registry.AddSceneCheck(CheckLevelCurrencies);
    registry.AddSceneCheck(CheckDeathScoreKeys);
}

} // namespace game
