#pragma once

#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// Sets the audio mixer's music and sounds volumes from the store as its scene is built,
// before any sample of the scene's music is mixed: the splash and the menu play at the
// player's volumes from their first sound, not at the mixer's full volume until the audio
// settings start. A volume never stored plays at the first launch's -15 dB.
class StoredVolumes : public platform::Component {
  public:
    static constexpr float kFirstLaunchVolume = -15.0f;

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;
};

} // namespace game
