/*
 * Declares a component that keeps scores in separate integer fields, with tables of member
 * pointers so that loops can reach them by index.
 */
#pragma once

#include "platform/Component.h"

#include <array>
#include <cstdint>

namespace platform {
class Registry;
}

namespace game {

// Raises the stored best scores from the latest run scores, in its start step only.
class ScoreManager : public platform::Component {
  public:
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

    using Slot = std::int32_t ScoreManager::*;
    // Entry i must point at the field for level i + 1, because the loops build the store key and
    // the state name from the same index.
    static const std::array<Slot, 10> kLatest;
    static const std::array<Slot, 10> kBest;
};

} // namespace game
