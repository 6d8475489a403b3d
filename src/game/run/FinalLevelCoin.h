#pragma once

#include "game/run/Coin.h"

namespace game {

// The coin of the final level: the final-level speed schedule, and out of play once the
// level time passes 182 s.
class FinalLevelCoin : public Coin {
  public:
    FinalLevelCoin() : Coin(kFinalSpeed) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
