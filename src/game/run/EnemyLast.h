#pragma once

#include "game/run/Enemy.h"

namespace game {

// The hazard of the final level: the final-level speed schedule, and out of play once the
// level time passes 182 s.
class EnemyLast : public Enemy {
  public:
    EnemyLast() : Enemy(kFinalSpeed) {}

    static void Register(platform::Registry& registry);
};

} // namespace game
