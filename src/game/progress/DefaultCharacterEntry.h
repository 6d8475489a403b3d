#pragma once

#include "game/progress/ShopEntry.h"

namespace platform {
class Registry;
}

namespace game {

// The default character entry (Snail): owned and chosen from the first start; it only
// offers ChooseActive.
class DefaultCharacterEntry : public ShopEntry {
  public:
    DefaultCharacterEntry();

    static void Register(platform::Registry& registry);
};

} // namespace game
