#pragma once

#include "game/progress/ShopEntry.h"

namespace platform {
class Registry;
}

namespace game {

// A character on sale, paid in the currency its MoneyName names.
class CharacterShopEntry : public ShopEntry {
  public:
    CharacterShopEntry();

    static void Register(platform::Registry& registry);
};

} // namespace game
