#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Text.h"

#include <string>

namespace platform {
class Registry;
}

namespace game {

class DeathMenu;

// The death screen's sign of its automatic restart: `label` reads `caption` and the whole
// seconds left until the death menu's own delayed Restart, taken from that call every
// frame step, so what it shows is when the restart comes. Empty while none is pending.
class RestartCountdown : public platform::Component {
  public:
    platform::Ref<DeathMenu> deathMenu;
    platform::Ref<platform::Text> label;
    std::string caption;

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override { Show(); }
    void OnFrame() override { Show(); }

  private:
    void Show();
};

} // namespace game
