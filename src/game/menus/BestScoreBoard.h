#pragma once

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

// The best-score board: raises the stored bests from the latest runs, shows the ten
// bests, and reveals the ending once the final level was finished with a best above 90.
// Everything happens in the start step.
class BestScoreBoard : public platform::Component, public LevelScores {
  public:
    platform::Ref<platform::Text> Score1, Score2, Score3, Score4, Score5, Score6, Score7, Score8,
        Score9, Score10;
    platform::ObjectRef end; // the ending object, inactive until revealed

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    std::int32_t checkEnd = 0;

    using Label = platform::Ref<platform::Text> BestScoreBoard::*;
    static const std::array<Label, 10> kLabels;
};

} // namespace game
