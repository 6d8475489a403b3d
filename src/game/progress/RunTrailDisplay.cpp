/*
 * Reads the stored trail number once, on creation, and uses it to leave one of ten trail objects
 * showing.
 */
#include "game/progress/RunTrailDisplay.h"

#include "game/progress/Visibility.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void RunTrailDisplay::OnCreate() {
    // The order of this list matters, because SelectionIndex yields a position in it; moving an
    // entry changes which trail a stored number brings up.
    ShowOnly({Trail1, Trail2, Trail3, Trail4, Trail5, Trail6, Trail7, Trail8, Trail9, Trail10},
             SelectionIndex(engine().store().GetInt(selectedTrail)));
}

void RunTrailDisplay::Register(platform::Registry& registry) {
    // The registered name is a string of its own, so renaming the class does not change it.
    registry.Add<RunTrailDisplay>("SelectionMainTrail")
        .field("Trail1", &RunTrailDisplay::Trail1)
        .field("Trail2", &RunTrailDisplay::Trail2)
        .field("Trail3", &RunTrailDisplay::Trail3)
        .field("Trail4", &RunTrailDisplay::Trail4)
        .field("Trail5", &RunTrailDisplay::Trail5)
        .field("Trail6", &RunTrailDisplay::Trail6)
        .field("Trail7", &RunTrailDisplay::Trail7)
        .field("Trail8", &RunTrailDisplay::Trail8)
        .field("Trail9", &RunTrailDisplay::Trail9)
        .field("Trail10", &RunTrailDisplay::Trail10)
        .state("selectedTrail", &RunTrailDisplay::selectedTrail);
}

} // namespace game
