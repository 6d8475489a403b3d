#pragma once

#include "game/progress/CharacterDisplay.h"

namespace game {

// The menu's character display: shows the chosen character, re-read in every frame step,
// so it follows a choice made in the same scene at once.
class MenuCharacterDisplay : public CharacterDisplay {
  public:
    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
};

} // namespace game
