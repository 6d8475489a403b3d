#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <string>

namespace platform {
class Button;
class Registry;
class Text;
} // namespace platform

namespace game {

// The run's shield: ready (objects inactive, button shown), up (objects active for the
// duration, the label counting whole seconds down), spent (label off, objects removed).
// Nothing brings it back to ready within a run; the button's object stays inactive, so
// re-enabling the button itself (pause and death menus do) cannot raise it twice.
class Shield : public platform::Component {
  public:
    platform::ObjectRef shieldCollider;
    platform::ObjectRef shield;
    platform::Ref<platform::Button> shieldButton;
    platform::Ref<platform::Text> shieldWork;
    // Duration at level 0; each shield level adds a second.
    float startTimeShield = 0.0f;
    // The shield level key, shared with the upgrade shop and the level display.
    std::string nameShield;

    void EnableShield();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    float timeOfWork = 0.0f;
};

} // namespace game
