#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"

#include <string_view>

namespace platform {
class Registry;
}

namespace game {

// The tutorial's finish marker: drifts left; touching the character marks the tutorial
// as seen and opens the menu a moment later.
class TutorialFinish : public platform::Component {
  public:
    platform::TemplateRef finishEffect;

    static void Register(platform::Registry& registry);

    // The delayed call made on contact.
    void LoadNewScene();

  protected:
    void OnFrame() override;
    void OnContact(std::string_view otherTag) override;
};

} // namespace game
