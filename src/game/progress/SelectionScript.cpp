/*
 * Backs a character picker in which items are addressed by positions counted from 1. Creation
 * takes the positions and then caches each object's sprite renderer, so that BeforeMove can switch
 * a sprite on or off without looking it up again. NextCharacter and PreviousCharacter simply pass
 * on to StepForward and StepBack. Item and Render list the characters in the same order, and the
 * two lists must change together.
 */
#include "game/progress/SelectionScript.h"

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Registry.h"
#include "game/progress/Visibility.h"

#include <array>

namespace game {

// Position 1 gives Snail and position 10 gives HellSkull; the range 1..kCount is a precondition
// and is not checked. The result refers to the member itself, so assigning through it changes the
// field.
platform::ObjectRef& SelectionScript::Item(std::int32_t position) {
    // kCount must match this list: surplus names do not compile, while missing ones leave null
    // pointers at the end.
    const std::array<platform::ObjectRef*, kCount> items{
        &Snail, &Turtle, &Pig, &Trunk, &BlueBird, &Ghost, &Radish, &Skull, &Bat, &HellSkull};
    return *items[static_cast<std::size_t>(position - 1)];
}

platform::Ref<platform::SpriteRenderer>& SelectionScript::Render(std::int32_t position) {
    const std::array<platform::Ref<platform::SpriteRenderer>*, kCount> renders{
        &SnailRender, &TurtleRender, &PigRender,   &TrunkRender, &BlueBirdRender,
        &GhostRender, &RadishRender, &SkullRender, &BatRender,   &HellSkullRender};
    return *renders[static_cast<std::size_t>(position - 1)];
}

void SelectionScript::OnCreate() {
    TakePositions();
    for (std::int32_t p = 1; p <= kCount; ++p) {
        auto* object = Item(p).get();
        // Without an object the reference is reset to an empty one, so a renderer from before
        // cannot linger.
        Render(p) = object != nullptr ? object->GetRef<platform::SpriteRenderer>()
                                      : platform::Ref<platform::SpriteRenderer>();
    }
}

// An item heading for the centre gets its sprite switched on, any other move switches it off.
void SelectionScript::BeforeMove(std::int32_t position, bool toCentre) {
    SetComponentEnabled(Render(position), toCentre);
}

void SelectionScript::NextCharacter() {
    StepForward();
}

void SelectionScript::PreviousCharacter() {
    StepBack();
}

void SelectionScript::Register(platform::Registry& registry) {
    // Some registered names differ from the members they bind, such as characterInt for current;
    // keep the strings when renaming members.
    registry.Add<SelectionScript>("SelectionScript")
        .field("Snail", &SelectionScript::Snail)
        .field("Turtle", &SelectionScript::Turtle)
        .field("Pig", &SelectionScript::Pig)
        .field("Trunk", &SelectionScript::Trunk)
        .field("BlueBird", &SelectionScript::BlueBird)
        .field("Ghost", &SelectionScript::Ghost)
        .field("Radish", &SelectionScript::Radish)
        .field("Skull", &SelectionScript::Skull)
        .field("Bat", &SelectionScript::Bat)
        .field("HellSkull", &SelectionScript::HellSkull)
        .state("SnailRender", &SelectionScript::SnailRender)
        .state("TurtleRender", &SelectionScript::TurtleRender)
        .state("PigRender", &SelectionScript::PigRender)
        .state("TrunkRender", &SelectionScript::TrunkRender)
        .state("BlueBirdRender", &SelectionScript::BlueBirdRender)
        .state("GhostRender", &SelectionScript::GhostRender)
        .state("RadishRender", &SelectionScript::RadishRender)
        .state("SkullRender", &SelectionScript::SkullRender)
        .state("BatRender", &SelectionScript::BatRender)
        .state("HellSkullRender", &SelectionScript::HellSkullRender)
        .state("CharacterPosition", &SelectionScript::centre)
        .state("OffScreen", &SelectionScript::offScreen)
        .state("characterInt", &SelectionScript::current)
        .op("NextCharacter", &SelectionScript::NextCharacter)
        .op("PreviousCharacter", &SelectionScript::PreviousCharacter);
}

} // namespace game
