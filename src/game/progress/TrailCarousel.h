#pragma once

#include "game/progress/Carousel.h"
#include "platform/core/Handles.h"

namespace platform {
class Registry;
}

namespace game {

// The trail carousel: it only moves the two items of a step and leaves their renderers
// alone.
class TrailCarousel : public Carousel {
  public:
    // The ten items, in carousel order.
    platform::ObjectRef Trail1, Trail2, Trail3, Trail4, Trail5, Trail6, Trail7, Trail8, Trail9,
        Trail10;

    void NextTrail();
    void PreviousTrail();

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;
    platform::ObjectRef& Item(std::int32_t position) override;
};

} // namespace game
