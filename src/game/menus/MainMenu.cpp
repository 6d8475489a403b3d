/*
 * Turns the level buttons into scene loads, with one registered operation per level generated from
 * kLevelCount.
 */
#include "game/menus/MainMenu.h"

#include "game/Levels.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <string>
#include <utility>

namespace game {

namespace {

// Each operation needs its own Level<N> instantiation, so N must be known at compile time. Indices
// start at 0, hence the + 1: index 0 registers "Level1" and index 9 "Level10".
template <std::size_t... I>
void AddLevelOps(platform::TypeBuilder<MainMenu>& type, std::index_sequence<I...>) {
    (type.op(("Level" + platform::FormatInt(static_cast<int>(I) + 1)).c_str(),
             &MainMenu::Level<static_cast<int>(I) + 1>),
     ...);
}

} // namespace

void MainMenu::LoadLevel(int number) {
    engine().LoadScene("Level" + platform::FormatInt(number));
}

void MainMenu::QuitGame() {
    engine().Quit();
}

void MainMenu::Register(platform::Registry& registry) {
    auto type = registry.Add<MainMenu>("MainMenu");
    AddLevelOps(type, std::make_index_sequence<kLevelCount>{});
    type.op("QuitGame", &MainMenu::QuitGame);
}

} // namespace game
