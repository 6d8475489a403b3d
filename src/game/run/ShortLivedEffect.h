#pragma once

#include "platform/core/Component.h"

namespace platform {
class Registry;
}

namespace game {

// Takes its object away a tenth of a second after it starts.
class ShortLivedEffect : public platform::Component {
  public:
    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
};

} // namespace game
