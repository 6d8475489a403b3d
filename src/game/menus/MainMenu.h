#pragma once

#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// The menu's level buttons and its quit button. The level operations leave the time
// scale alone: every way out of a level already sets it back to 1.
class MainMenu : public platform::Component {
  public:
    // Operation "LevelN", one for each level: loads scene LevelN.
    template <int N> void Level() { LoadLevel(N); }
    void QuitGame();

    static void Register(platform::Registry& registry);

  private:
    void LoadLevel(int number);
};

} // namespace game
