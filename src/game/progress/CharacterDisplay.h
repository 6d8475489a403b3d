#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/scene/Registry.h"
#include "game/progress/StoredKeys.h"

#include <string>

namespace game {

// What the two character displays share: the ten characters' objects, of which the one
// chosen in the store is active; when they look is theirs.
class CharacterDisplay : public platform::Component {
  public:
    platform::ObjectRef Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull;

  protected:
    // Activates the stored choice (Snail for anything but 1..9) and deactivates the others.
    void ShowChosen();

    template <class T> static void RegisterDisplay(platform::Registry& registry, const char* name);

  private:
    std::string selectedCharacter{keys::kSelectedCharacter};
};

template <class T>
void CharacterDisplay::RegisterDisplay(platform::Registry& registry, const char* name) {
    registry.Add<T>(name)
        .field("Snail", &CharacterDisplay::Snail)
        .field("Turtle", &CharacterDisplay::Turtle)
        .field("Pig", &CharacterDisplay::Pig)
        .field("Trunk", &CharacterDisplay::Trunk)
        .field("BlueBird", &CharacterDisplay::BlueBird)
        .field("Ghost", &CharacterDisplay::Ghost)
        .field("Radish", &CharacterDisplay::Radish)
        .field("Skull", &CharacterDisplay::Skull)
        .field("Bat", &CharacterDisplay::Bat)
        .field("HellSkull", &CharacterDisplay::HellSkull)
        .state("selectedCharacter", &CharacterDisplay::selectedCharacter);
}

} // namespace game
