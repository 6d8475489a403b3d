/*
 * Picks the active character by its place in a fixed list, which must follow the stored numbering.
 */
#include "game/progress/CharacterDisplay.h"

#include "platform/core/Engine.h"
#include "game/progress/Visibility.h"

namespace game {

void CharacterDisplay::ShowChosen() {
    ShowOnly({Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull},
             SelectionIndex(engine().store().GetInt(selectedCharacter)));
}

} // namespace game
