#pragma once

#include "game/run/Enemy.h"

namespace game {

// The hazard of the final level: the final-level speed schedule, and out of play once the
// level time passes 182 s.
class FinalLevelEnemy : public Enemy {
  public:
    FinalLevelEnemy() : Enemy(kFinalSpeed) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
