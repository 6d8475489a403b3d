/*
 * Registers the final level's hazard under "EnemyLast", reusing Enemy's field list.
 */
#include "game/run/FinalLevelEnemy.h"

namespace game {

void FinalLevelEnemy::Register(platform::Registry& registry) {
    RegisterAs<FinalLevelEnemy>(registry, "EnemyLast");
}

} // namespace game
