/*
 * Registers the final level's coin with the field list it shares with Coin.
 */
#include "game/run/CoinLast.h"

namespace game {

void CoinLast::Register(platform::Registry& registry) {
    RegisterAs<CoinLast>(registry, "CoinLast");
}

} // namespace game
