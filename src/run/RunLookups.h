#pragma once

#include "platform/core/Handles.h"

namespace platform {
class Engine;
}

namespace game {

class PlayerController;

// The character a contact step with a "Player"-tagged object touches. Contact steps are
// told only the other object's tag, and the character is the one active object that
// bears it.
PlayerController* TouchedCharacter(platform::Engine& engine);

// Whether the character `player` refers to has lost its hearts (`health` 0 or less). Its
// object goes only at the end of the frame that finds this, so every reader of that frame
// sees the same verdict; no character at all is no verdict.
bool RunOver(const platform::ObjectRef& player);

} // namespace game
