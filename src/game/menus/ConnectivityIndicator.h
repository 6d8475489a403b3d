#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"

namespace platform {
class Registry;
}

namespace game {

// Shows the no-connection indicator while the network is unreachable and keeps the
// answer in the store as "CheckWifi" (1 unreachable, 0 reachable) for the pause menu's
// revive offer. Rewritten in every frame step.
class ConnectivityIndicator : public platform::Component {
  public:
    platform::ObjectRef checkWiFi; // the no-connection indicator

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
};

} // namespace game
