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

// The character component of the object a player reference names, looked up once per
// reference rather than in every frame step that asks.
class CharacterLookup {
  public:
    PlayerController* Get(const platform::ObjectRef& player);

  private:
    platform::ObjectRef for_;
    platform::Ref<PlayerController> character_;
    bool known_ = false;
};

// Whether the character `player` refers to has lost its hearts (`health` 0 or less). Its
// object goes only at the end of the frame that finds this, so every reader of that frame
// sees the same verdict; no character at all is no verdict.
bool RunOver(const platform::ObjectRef& player, CharacterLookup& lookup);

} // namespace game
