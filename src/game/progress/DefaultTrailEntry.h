#pragma once

#include "game/progress/ShopEntry.h"

namespace platform {
class Registry;
}

namespace game {

// The default trail entry (Trail1): owned and chosen from the first start; it only
// offers ChooseActive.
class DefaultTrailEntry : public ShopEntry {
  public:
    DefaultTrailEntry();

    static void Register(platform::Registry& registry);
};

} // namespace game
