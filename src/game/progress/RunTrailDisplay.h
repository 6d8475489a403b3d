#pragma once

#include "game/progress/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <string>

namespace platform {
class Registry;
}

namespace game {

// The trail display: shows the trail chosen when its scene was created (before any start
// step) and ignores later changes.
class RunTrailDisplay : public platform::Component {
  public:
    platform::ObjectRef Trail1, Trail2, Trail3, Trail4, Trail5, Trail6, Trail7, Trail8, Trail9,
        Trail10;

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;

  private:
    std::string selectedTrail{keys::kSelectedTrail};
};

} // namespace game
