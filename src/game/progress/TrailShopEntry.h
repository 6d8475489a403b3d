#pragma once

#include "game/progress/ShopEntry.h"

namespace platform {
class Registry;
}

namespace game {

// A trail on sale, always paid in gold. Its balance label lags one frame behind the
// balance its buttons follow.
class TrailShopEntry : public ShopEntry {
  public:
    TrailShopEntry();

    static void Register(platform::Registry& registry);
};

} // namespace game
