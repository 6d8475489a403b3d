/*
 * Shows one of ten trail objects according to the number stored under the selectedTrail key. The
 * choice is made on creation, and nothing here reads the store again afterwards.
 */
#include "game/progress/SelectionMainTrail.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "game/progress/Visibility.h"

namespace game {

void SelectionMainTrail::OnCreate() {
    // SelectionIndex converts the stored number into a position in this list, so the trails must
    // keep their order for saved choices to bring up the same object.
    ShowOnly({Trail1, Trail2, Trail3, Trail4, Trail5, Trail6, Trail7, Trail8, Trail9, Trail10},
             SelectionIndex(engine().store().GetInt(selectedTrail)));
}

void SelectionMainTrail::Register(platform::Registry& registry) {
    registry.Add<SelectionMainTrail>("SelectionMainTrail")
        .field("Trail1", &SelectionMainTrail::Trail1)
        .field("Trail2", &SelectionMainTrail::Trail2)
        .field("Trail3", &SelectionMainTrail::Trail3)
        .field("Trail4", &SelectionMainTrail::Trail4)
        .field("Trail5", &SelectionMainTrail::Trail5)
        .field("Trail6", &SelectionMainTrail::Trail6)
        .field("Trail7", &SelectionMainTrail::Trail7)
        .field("Trail8", &SelectionMainTrail::Trail8)
        .field("Trail9", &SelectionMainTrail::Trail9)
        .field("Trail10", &SelectionMainTrail::Trail10)
        .state("selectedTrail", &SelectionMainTrail::selectedTrail);
}

} // namespace game
