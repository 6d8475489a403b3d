#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"

namespace platform {
class Registry;
}

namespace game {

// Attaches the scene object tagged "Trail" to this component's object at the creation
// step, keeping its world position, so the trail moves along with it from then on.
class TrailAttacher : public platform::Component {
  public:
    // Replaced at the creation step by the object found by tag.
    platform::ObjectRef trail;

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;
};

} // namespace game
