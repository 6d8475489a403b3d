/*
 * Calls ShowChosen in each frame step and registers the component.
 */
#include "game/progress/SeleciotMainMenu.h"

namespace game {

void SeleciotMainMenu::OnFrame() {
    ShowChosen();
}

void SeleciotMainMenu::Register(platform::Registry& registry) {
    RegisterDisplay<SeleciotMainMenu>(registry, "SeleciotMainMenu");
}

} // namespace game
