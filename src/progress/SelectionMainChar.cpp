/*
 * Applies the stored selection to ten character objects a single time. OnCreate reads the number,
 * passes it through SelectionIndex and hands the result to ShowOnly, so the object references have
 * to be filled in before it runs.
 */
#include "progress/SelectionMainChar.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "progress/Visibility.h"

namespace game {

void SelectionMainChar::OnCreate() {
    // Keep this order the same as in the menu's display, or one stored number would show different
    // characters in the two places.
    ShowOnly({Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull},
             SelectionIndex(engine().store().GetInt(selectedCharacter)));
}

void SelectionMainChar::Register(platform::Registry& registry) {
    registry.Add<SelectionMainChar>("SelectionMainChar")
        .field("Snail", &SelectionMainChar::Snail)
        .field("Turtle", &SelectionMainChar::Turtle)
        .field("Pig", &SelectionMainChar::Pig)
        .field("Trunk", &SelectionMainChar::Trunk)
        .field("BlueBird", &SelectionMainChar::BlueBird)
        .field("Ghost", &SelectionMainChar::Ghost)
        .field("Radish", &SelectionMainChar::Radish)
        .field("Skull", &SelectionMainChar::Skull)
        .field("Bat", &SelectionMainChar::Bat)
        .field("HellSkull", &SelectionMainChar::HellSkull)
        .state("selectedCharacter", &SelectionMainChar::selectedCharacter);
}

} // namespace game
