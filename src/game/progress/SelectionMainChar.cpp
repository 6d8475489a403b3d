/*
 * Calls ShowChosen once, on creation; no frame step here repeats it.
 */
#include "game/progress/SelectionMainChar.h"

namespace game {

void SelectionMainChar::OnCreate() {
    ShowChosen();
}

void SelectionMainChar::Register(platform::Registry& registry) {
    RegisterDisplay<SelectionMainChar>(registry, "SelectionMainChar");
}

} // namespace game
