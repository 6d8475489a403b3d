/*
 * Steps through ten objects by swapping their positions and switching their renderers. OnCreate
 * records the two spots and looks up the renderers, so it has to run before any step. A step then
 * moves the current item out, changes characterInt and moves the new item in. That number counts
 * from 1 to 10, and Item and Render turn it into a member through two lists in the same order.
 */
#include "progress/SelectionScript.h"

#include "platform/GameObject.h"
#include "platform/Registry.h"
#include "platform/SpriteRenderer.h"

namespace game {

namespace {

platform::Vec3 PositionOf(const platform::ObjectRef& ref) {
    auto* object = ref.get();
    return object != nullptr ? object->position() : platform::Vec3{};
}

} // namespace

// Position must be 1 to 10, as nothing checks it. The local array holds pointers to members, so
// the returned reference stays valid after the array is gone.
platform::ObjectRef& SelectionScript::Item(std::int32_t position) {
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
    // The scene's own layout supplies both spots: Snail has to start at the centre and Turtle at
    // the place where hidden items wait. An empty reference gives a default Vec3.
    CharacterPosition = PositionOf(Snail);
    OffScreen = PositionOf(Turtle);
    for (std::int32_t p = 1; p <= kCount; ++p) {
        auto* object = Item(p).get();
        // An item without an object gets an empty renderer reference, which MoveOut and MoveIn
        // skip.
        Render(p) = object != nullptr ? object->GetRef<platform::SpriteRenderer>()
                                      : platform::Ref<platform::SpriteRenderer>();
    }
}

void SelectionScript::MoveOut(std::int32_t position) {
    if (auto* r = Render(position).get()) r->SetEnabled(false);
    if (auto* object = Item(position).get()) object->SetPosition(OffScreen);
}

void SelectionScript::MoveIn(std::int32_t position) {
    if (auto* r = Render(position).get()) r->SetEnabled(true);
    if (auto* object = Item(position).get()) object->SetPosition(CharacterPosition);
}

void SelectionScript::NextCharacter() {
    // Has to come before the number changes, while it still names the item on show.
    MoveOut(characterInt);
    ++characterInt;
    // From 10 the number becomes 11, and ResetInt brings it back to 1.
    if (characterInt > kCount) ResetInt();
    MoveIn(characterInt);
}

void SelectionScript::PreviousCharacter() {
    MoveOut(characterInt);
    // Tested before the decrement, so the number never reaches 0; at 1, ResetInt makes it 10.
    if (characterInt <= 1)
        ResetInt();
    else
        --characterInt;
    MoveIn(characterInt);
}

void SelectionScript::ResetInt() {
    // One test serves both ends: 11 gives 1 and 1 gives 10. A call at 10 would also give 1, so
    // callers step normally from there.
    characterInt = characterInt >= kCount ? 1 : kCount;
}

void SelectionScript::Register(platform::Registry& registry) {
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
        .state("CharacterPosition", &SelectionScript::CharacterPosition)
        .state("OffScreen", &SelectionScript::OffScreen)
        .state("characterInt", &SelectionScript::characterInt)
        .op("NextCharacter", &SelectionScript::NextCharacter)
        .op("PreviousCharacter", &SelectionScript::PreviousCharacter);
}

} // namespace game
