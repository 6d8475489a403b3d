#pragma once

#include "game/run/Coin.h"

namespace game {

// The coin of the final level: the final-level speed schedule, and out of play once the
// level time passes 182 s.
class CoinLast : public Coin {
  public:
    CoinLast() : Coin(kFinalSpeed) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
