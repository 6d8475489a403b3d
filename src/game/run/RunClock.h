#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Text.h"

namespace platform {
class Registry;
}

namespace game {

// The run clock: the level time in whole seconds, for the life of the scene.
class RunClock : public platform::Component {
  public:
    platform::Ref<platform::Text> timer;

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
};

} // namespace game
