#pragma once

#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// The splash: after `timeOfScene` seconds it sends a first-time player to the tutorial
// and everyone else to the menu.
class Splash : public platform::Component {
  public:
    float timeOfScene = 0.0f;

    // Reached only through the delayed call of the start step.
    void Play();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
};

} // namespace game
