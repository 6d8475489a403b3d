#pragma once

#include "platform/Component.h"
#include "platform/Handles.h"
#include "progress/StoredKeys.h"

#include <string>

namespace platform {
class Registry;
}

namespace game {

// A character display that shows the character chosen when its scene was created (before
// any start step) and ignores later changes.
class SelectionMainChar : public platform::Component {
  public:
    platform::ObjectRef Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull;

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;

  private:
    std::string selectedCharacter{keys::kSelectedCharacter};
};

} // namespace game
