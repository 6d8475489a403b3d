#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <string>

namespace platform {
class Registry;
}

namespace game {

// Shows the icon of the stored shield level (level 0's for anything outside 1..6).
class ShieldLevelIcon : public platform::Component {
  public:
    platform::ObjectRef shield0, shield1, shield2, shield3, shield4, shield5, shield6;
    std::string nameShield;

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
};

} // namespace game
