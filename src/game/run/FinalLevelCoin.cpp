/*
 * Registers the final level's coin under "CoinLast", a name unlike the class's.
 */
#include "game/run/FinalLevelCoin.h"

namespace game {

void FinalLevelCoin::Register(platform::Registry& registry) {
    RegisterAs<FinalLevelCoin>(registry, "CoinLast");
}

} // namespace game
