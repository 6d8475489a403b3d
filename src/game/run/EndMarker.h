#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"

#include <string_view>

namespace platform {
class Registry;
}

namespace game {

// The end marker of the final level: scrolls left at a constant speed; reaching the
// character ends the run and records that the final level was completed.
class EndMarker : public platform::Component {
  public:
    platform::TemplateRef endEffect;

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
    void OnContact(std::string_view otherTag) override;
};

} // namespace game
