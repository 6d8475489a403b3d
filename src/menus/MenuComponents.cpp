#include "menus/MenuComponents.h"

#include "menus/AudioSettings.h"
#include "menus/ButtonFX.h"
#include "menus/Instagram.h"
#include "menus/LevelManager.h"
#include "menus/MainMenu.h"
#include "menus/MainScore.h"
#include "menus/SceneChange.h"
#include "menus/SceneFirst.h"
#include "menus/ScoreManager.h"
#include "menus/WiFi.h"
#include "platform/Registry.h"

namespace game {

void RegisterMenuComponents(platform::Registry& registry) {
    SceneChange::Register(registry);
    SceneFirst::Register(registry);
    MainMenu::Register(registry);
    LevelManager::Register(registry);
    ScoreManager::Register(registry);
    MainScore::Register(registry);
    AudioSettings::Register(registry);
    ButtonFX::Register(registry);
    WiFi::Register(registry);
    Instagram::Register(registry);
}

} // namespace game
