#pragma once

namespace platform {
class Engine;
}

namespace game {

class PlayerController;

// The character a contact step with a "Player"-tagged object touches. Contact steps are
// told only the other object's tag, and the character is the one active object that
// bears it.
PlayerController* TouchedCharacter(platform::Engine& engine);

} // namespace game
