/*
 * Supplies the ten character objects and their sprite renderers to the shared carousel stepping.
 * OnCreate takes the two resting positions and looks up the renderers; after that a step runs in
 * the base class, which calls back into Item for the object and BeforeMove for its renderer. Item
 * and Render must list the characters in the same order, or a step would switch the wrong sprite.
 */
#include "game/progress/CharacterCarousel.h"

#include "game/progress/Visibility.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Registry.h"

#include <array>

namespace game {

platform::ObjectRef& CharacterCarousel::Item(std::int32_t position) {
    // The array holds pointers to this object's own members, so the returned reference outlives
    // the array. Position counts from 1 and is not checked here: 1 gives Snail, 10 gives
    // HellSkull.
    const std::array<platform::ObjectRef*, kCount> items{
        &Snail, &Turtle, &Pig, &Trunk, &BlueBird, &Ghost, &Radish, &Skull, &Bat, &HellSkull};
    return *items[static_cast<std::size_t>(position - 1)];
}

platform::Ref<platform::SpriteRenderer>& CharacterCarousel::Render(std::int32_t position) {
    const std::array<platform::Ref<platform::SpriteRenderer>*, kCount> renders{
        &SnailRender, &TurtleRender, &PigRender,   &TrunkRender, &BlueBirdRender,
        &GhostRender, &RadishRender, &SkullRender, &BatRender,   &HellSkullRender};
    return *renders[static_cast<std::size_t>(position - 1)];
}

void CharacterCarousel::OnCreate() {
    // Has to come before any step, while items 1 and 2 still stand where the scene put them.
    TakePositions();
    for (std::int32_t p = 1; p <= kCount; ++p) {
        auto* object = Item(p).get();
        // An item without an object gets an empty reference in place of whatever the field held.
        Render(p) = object != nullptr ? object->GetRef<platform::SpriteRenderer>()
                                      : platform::Ref<platform::SpriteRenderer>();
    }
}

void CharacterCarousel::BeforeMove(std::int32_t position, bool toCentre) {
    // The direction doubles as the enabled flag: a step from 1 to 2 turns Snail's renderer off,
    // then Turtle's on.
    SetComponentEnabled(Render(position), toCentre);
}

void CharacterCarousel::NextCharacter() {
    StepForward();
}

void CharacterCarousel::PreviousCharacter() {
    StepBack();
}

void CharacterCarousel::Register(platform::Registry& registry) {
    // The positions and the index are protected in Carousel, so their member pointers have to be
    // formed through CharacterCarousel.
    registry.Add<CharacterCarousel>("SelectionScript")
        .field("Snail", &CharacterCarousel::Snail)
        .field("Turtle", &CharacterCarousel::Turtle)
        .field("Pig", &CharacterCarousel::Pig)
        .field("Trunk", &CharacterCarousel::Trunk)
        .field("BlueBird", &CharacterCarousel::BlueBird)
        .field("Ghost", &CharacterCarousel::Ghost)
        .field("Radish", &CharacterCarousel::Radish)
        .field("Skull", &CharacterCarousel::Skull)
        .field("Bat", &CharacterCarousel::Bat)
        .field("HellSkull", &CharacterCarousel::HellSkull)
        .state("SnailRender", &CharacterCarousel::SnailRender)
        .state("TurtleRender", &CharacterCarousel::TurtleRender)
        .state("PigRender", &CharacterCarousel::PigRender)
        .state("TrunkRender", &CharacterCarousel::TrunkRender)
        .state("BlueBirdRender", &CharacterCarousel::BlueBirdRender)
        .state("GhostRender", &CharacterCarousel::GhostRender)
        .state("RadishRender", &CharacterCarousel::RadishRender)
        .state("SkullRender", &CharacterCarousel::SkullRender)
        .state("BatRender", &CharacterCarousel::BatRender)
        .state("HellSkullRender", &CharacterCarousel::HellSkullRender)
        .state("CharacterPosition", &CharacterCarousel::centre)
        .state("OffScreen", &CharacterCarousel::offScreen)
        .state("characterInt", &CharacterCarousel::current)
        .op("NextCharacter", &CharacterCarousel::NextCharacter)
        .op("PreviousCharacter", &CharacterCarousel::PreviousCharacter);
}

} // namespace game
