/*
 * Calls ShowChosen from OnCreate and has no frame step that would repeat it.
 */
#include "game/progress/RunCharacterDisplay.h"

namespace game {

void RunCharacterDisplay::OnCreate() {
    ShowChosen();
}

void RunCharacterDisplay::Register(platform::Registry& registry) {
    RegisterDisplay<RunCharacterDisplay>(registry, "SelectionMainChar");
}

} // namespace game
