#pragma once

#include "game/menus/LevelScores.h"
#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// Raises the stored best scores from the latest run scores, in its start step only.
class BestScoreUpdater : public platform::Component, public LevelScores {
  public:
    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
};

} // namespace game
