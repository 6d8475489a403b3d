/*
 * Backs a trail picker over ten objects at positions counted from 1. It takes the positions on
 * creation and hands the next and previous operations to StepForward and StepBack.
 */
#include "game/progress/SelectionTrail.h"

#include "platform/scene/Registry.h"

#include <array>

namespace game {

// The array starts at index 0, so position 1 gives Trail1 and position 10 gives Trail10. Callers
// must stay within 1..kCount, as the index is not checked.
platform::ObjectRef& SelectionTrail::Item(std::int32_t position) {
    const std::array<platform::ObjectRef*, kCount> items{
        &Trail1, &Trail2, &Trail3, &Trail4, &Trail5, &Trail6, &Trail7, &Trail8, &Trail9, &Trail10};
    return *items[static_cast<std::size_t>(position - 1)];
}

void SelectionTrail::OnCreate() {
    TakePositions();
}

void SelectionTrail::NextTrail() {
    StepForward();
}

void SelectionTrail::PreviousTrail() {
    StepBack();
}

void SelectionTrail::Register(platform::Registry& registry) {
    // The names trailInt and TrailPosition stand for current and centre, so they do not follow a
    // rename of those members.
    registry.Add<SelectionTrail>("SelectionTrail")
        .field("Trail1", &SelectionTrail::Trail1)
        .field("Trail2", &SelectionTrail::Trail2)
        .field("Trail3", &SelectionTrail::Trail3)
        .field("Trail4", &SelectionTrail::Trail4)
        .field("Trail5", &SelectionTrail::Trail5)
        .field("Trail6", &SelectionTrail::Trail6)
        .field("Trail7", &SelectionTrail::Trail7)
        .field("Trail8", &SelectionTrail::Trail8)
        .field("Trail9", &SelectionTrail::Trail9)
        .field("Trail10", &SelectionTrail::Trail10)
        .state("TrailPosition", &SelectionTrail::centre)
        .state("OffScreen", &SelectionTrail::offScreen)
        .state("trailInt", &SelectionTrail::current)
        .op("NextTrail", &SelectionTrail::NextTrail)
        .op("PreviousTrail", &SelectionTrail::PreviousTrail);
}

} // namespace game
