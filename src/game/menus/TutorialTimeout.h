#pragma once

#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// A plain timer: loads the menu `timeOfScene` seconds after it starts.
class TutorialTimeout : public platform::Component {
  public:
    float timeOfScene = 0.0f;

    // Reached only through the delayed call of the start step.
    void Play();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
};

} // namespace game
