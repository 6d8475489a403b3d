/*
 * Calls ShowChosen on each frame step, so the stored choice is looked up afresh.
 */
#include "game/progress/MenuCharacterDisplay.h"

namespace game {

void MenuCharacterDisplay::OnFrame() {
    ShowChosen();
}

void MenuCharacterDisplay::Register(platform::Registry& registry) {
    RegisterDisplay<MenuCharacterDisplay>(registry, "SeleciotMainMenu");
}

} // namespace game
