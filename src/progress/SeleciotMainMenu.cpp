/*
 * Keeps the menu's character in step with the stored selection. Each frame step reads the number
 * under the selectedCharacter key, passes it through SelectionIndex and gives the result to
 * ShowOnly with the ten objects, so no previous choice is kept here.
 */
#include "progress/SeleciotMainMenu.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "progress/Visibility.h"

namespace game {

void SeleciotMainMenu::OnFrame() {
    // The index goes with the order of this list, so reordering the entries changes which
    // character a stored number shows.
    ShowOnly({Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull},
             SelectionIndex(engine().store().GetInt(selectedCharacter)));
}

void SeleciotMainMenu::Register(platform::Registry& registry) {
    registry.Add<SeleciotMainMenu>("SeleciotMainMenu")
        .field("Snail", &SeleciotMainMenu::Snail)
        .field("Turtle", &SeleciotMainMenu::Turtle)
        .field("Pig", &SeleciotMainMenu::Pig)
        .field("Trunk", &SeleciotMainMenu::Trunk)
        .field("BlueBird", &SeleciotMainMenu::BlueBird)
        .field("Ghost", &SeleciotMainMenu::Ghost)
        .field("Radish", &SeleciotMainMenu::Radish)
        .field("Skull", &SeleciotMainMenu::Skull)
        .field("Bat", &SeleciotMainMenu::Bat)
        .field("HellSkull", &SeleciotMainMenu::HellSkull)
        .state("selectedCharacter", &SeleciotMainMenu::selectedCharacter);
}

} // namespace game
