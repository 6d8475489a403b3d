#pragma once

#include "platform/Component.h"
#include "platform/Handles.h"
#include "progress/StoredKeys.h"

#include <string>

namespace platform {
class Registry;
}

namespace game {

// The menu's character display: shows the chosen character, re-read in every frame step,
// so it follows a choice made in the same scene at once.
class SeleciotMainMenu : public platform::Component {
  public:
    platform::ObjectRef Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull;

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;

  private:
    std::string selectedCharacter{keys::kSelectedCharacter};
};

} // namespace game
