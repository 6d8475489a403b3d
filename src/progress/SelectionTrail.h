#pragma once

#include "platform/Component.h"
#include "platform/Handles.h"
#include "platform/Math.h"

#include <cstdint>

namespace platform {
class Registry;
}

namespace game {

// The trail carousel: like the character carousel, but it only moves the two items
// involved in a step and leaves their renderers alone.
class SelectionTrail : public platform::Component {
  public:
    // The ten items, in carousel order.
    platform::ObjectRef Trail1, Trail2, Trail3, Trail4, Trail5, Trail6, Trail7, Trail8, Trail9,
        Trail10;

    void NextTrail();
    void PreviousTrail();

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;

  private:
    static constexpr std::int32_t kCount = 10;

    // Both wraps: past the last item back to the first, before the first on to the last.
    void ResetInt();
    platform::ObjectRef& Item(std::int32_t position);
    void MoveTo(std::int32_t position, const platform::Vec3& where);

    platform::Vec3 TrailPosition;
    platform::Vec3 OffScreen;
    std::int32_t trailInt = 1;
};

} // namespace game
