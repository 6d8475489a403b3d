/*
 * Lets the base carousel's stepping logic work on ten separately registered scene references. Item
 * maps a position counted from 1 to one of them; the creation step takes the positions, and the
 * two operations each pass one step on to the base class.
 */
#include "game/progress/TrailCarousel.h"

#include "platform/scene/Registry.h"

#include <array>

namespace game {

platform::ObjectRef& TrailCarousel::Item(std::int32_t position) {
    // Pointers, not copies, so that the caller receives a reference to the member itself.
    const std::array<platform::ObjectRef*, kCount> items{
        &Trail1, &Trail2, &Trail3, &Trail4, &Trail5, &Trail6, &Trail7, &Trail8, &Trail9, &Trail10};
    // Position 1 gives index 0, Trail1, and position 10 gives index 9, Trail10. The index is not
    // checked, so callers must stay within 1..10.
    return *items[static_cast<std::size_t>(position - 1)];
}

void TrailCarousel::OnCreate() {
    TakePositions();
}

void TrailCarousel::NextTrail() {
    StepForward();
}

void TrailCarousel::PreviousTrail() {
    StepBack();
}

void TrailCarousel::Register(platform::Registry& registry) {
    registry.Add<TrailCarousel>("SelectionTrail")
        .field("Trail1", &TrailCarousel::Trail1)
        .field("Trail2", &TrailCarousel::Trail2)
        .field("Trail3", &TrailCarousel::Trail3)
        .field("Trail4", &TrailCarousel::Trail4)
        .field("Trail5", &TrailCarousel::Trail5)
        .field("Trail6", &TrailCarousel::Trail6)
        .field("Trail7", &TrailCarousel::Trail7)
        .field("Trail8", &TrailCarousel::Trail8)
        .field("Trail9", &TrailCarousel::Trail9)
        .field("Trail10", &TrailCarousel::Trail10)
        .state("TrailPosition", &TrailCarousel::centre)
        .state("OffScreen", &TrailCarousel::offScreen)
        .state("trailInt", &TrailCarousel::current)
        .op("NextTrail", &TrailCarousel::NextTrail)
        .op("PreviousTrail", &TrailCarousel::PreviousTrail);
}

} // namespace game
