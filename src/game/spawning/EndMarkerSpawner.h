#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// Spawns the final level's end marker at 180 s of level time, alive character or not.
class EndMarkerSpawner : public platform::Component {
  public:
    platform::TemplateRef end;

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
};

} // namespace game
