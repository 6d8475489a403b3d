#pragma once

#include "game/progress/CharacterDisplay.h"

namespace game {

// A character display that shows the character chosen when its scene was created (before
// any start step) and ignores later changes.
class RunCharacterDisplay : public CharacterDisplay {
  public:
    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;
};

} // namespace game
