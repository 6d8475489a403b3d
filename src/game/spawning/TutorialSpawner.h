#pragma once

#include "game/run/RunLookups.h"
#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <cstddef>
#include <vector>

namespace platform {
class Registry;
}

namespace game {

// The tutorial's spawner: nine prepared templates at fixed level times instead of random
// waves, a hint arrow during one stretch, and a fresh start of the scene whenever the
// character dies.
class TutorialSpawner : public platform::Component {
  public:
    std::vector<platform::TemplateRef> spawnObjects;
    platform::ObjectRef player;
    platform::ObjectRef arrow;

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void SetArrow(bool shown);

    float timeBtwSpawn = 0.0f;
    float spawnTime = 5.0f;
    std::size_t scriptRow_ = 0; // where the script's lookup stands
    CharacterLookup character_;
};

} // namespace game
