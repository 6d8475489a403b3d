#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace game {

// What the character and the trail carousels share: ten items in a row, the one at
// `current` standing at the centre. A step sends the centre item to the off-screen
// position and brings its neighbour to the centre, wrapping round at both ends through
// ResetInt. Only the two items of a step are touched, and a carousel neither reads nor
// changes the stored selection.
class Carousel : public platform::Component {
  protected:
    static constexpr std::int32_t kCount = 10;

    // The centre is where the first item stands now, the off-screen position where the
    // second one does.
    void TakePositions();
    void StepForward();
    void StepBack();

    // Item 1..kCount, in carousel order.
    virtual platform::ObjectRef& Item(std::int32_t position) = 0;
    // Runs just before an item leaves the centre or takes it.
    virtual void BeforeMove(std::int32_t /*position*/, bool /*toCentre*/) {}

    platform::Vec3 centre;    // CharacterPosition / TrailPosition
    platform::Vec3 offScreen; // OffScreen
    std::int32_t current = 1; // characterInt / trailInt

  private:
    // Both wraps: past the last item back to the first, before the first on to the last.
    void ResetInt();
    void Move(std::int32_t position, bool toCentre);
};

} // namespace game
