/*
 * Registers the final level's hazard with the field list shared with Enemy.
 */
#include "game/run/EnemyLast.h"

namespace game {

void EnemyLast::Register(platform::Registry& registry) {
    RegisterAs<EnemyLast>(registry, "EnemyLast");
}

} // namespace game
