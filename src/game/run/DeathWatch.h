#pragma once

#include "game/run/RunLookups.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

namespace platform {
class Registry;
}

namespace game {

// The death watch: shows the death menu in the frame that finds the hearts gone, then
// stops for good.
class DeathWatch : public platform::Component {
  public:
    platform::ObjectRef deathMenu;
    platform::ObjectRef player; // replaced at the start step by the object tagged "Player"

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    CharacterLookup character_;
};

} // namespace game
