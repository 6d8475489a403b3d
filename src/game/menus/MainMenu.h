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
    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();
    void Level7();
    void Level8();
    void Level9();
    void Level10();
    void QuitGame();

    static void Register(platform::Registry& registry);

  private:
    void LoadLevel(int number);
};

} // namespace game
