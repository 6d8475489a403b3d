#pragma once

#include "platform/Component.h"
#include "platform/Handles.h"
#include "platform/Text.h"

#include <array>
#include <cstdint>

namespace platform {
class Registry;
}

namespace game {

// The best-score board: raises the stored bests from the latest runs, shows the ten
// bests, and reveals the ending once the final level was finished with a best above 90.
// Everything happens in the start step.
class MainScore : public platform::Component {
  public:
    platform::Ref<platform::Text> Score1, Score2, Score3, Score4, Score5, Score6, Score7, Score8,
        Score9, Score10;
    platform::ObjectRef end; // the ending object, inactive until revealed

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    std::int32_t scoreValue1 = 0, scoreValue2 = 0, scoreValue3 = 0, scoreValue4 = 0,
                 scoreValue5 = 0, scoreValue6 = 0, scoreValue7 = 0, scoreValue8 = 0,
                 scoreValue9 = 0, scoreValue10 = 0;
    std::int32_t maxScoreValue1 = 0, maxScoreValue2 = 0, maxScoreValue3 = 0, maxScoreValue4 = 0,
                 maxScoreValue5 = 0, maxScoreValue6 = 0, maxScoreValue7 = 0, maxScoreValue8 = 0,
                 maxScoreValue9 = 0, maxScoreValue10 = 0;
    std::int32_t checkEnd = 0;

    using Slot = std::int32_t MainScore::*;
    using Label = platform::Ref<platform::Text> MainScore::*;
    static const std::array<Label, 10> kLabels;
    static const std::array<Slot, 10> kLatest;
    static const std::array<Slot, 10> kBest;
};

} // namespace game
