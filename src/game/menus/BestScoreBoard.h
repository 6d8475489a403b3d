#pragma once

#include "game/Levels.h"
#include "game/menus/LevelScores.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>

namespace platform {
class Registry;
}

namespace game {

// The best-score board: raises the stored bests from the latest runs, shows every level's
// best, and reveals the ending once the final level was finished with a best above 90.
// Everything happens in the start step.
class BestScoreBoard : public platform::Component, public LevelScores {
  public:
    // Fields "Score1"...: level n's label at n - 1.
    std::array<platform::Ref<platform::Text>, kLevelCount> bestLabels;
    platform::ObjectRef end; // the ending object, inactive until revealed

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    std::int32_t checkEnd = 0;
};

} // namespace game
