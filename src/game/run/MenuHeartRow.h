#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Image.h"

#include <cstdint>

namespace platform {
class Registry;
}

namespace game {

// A heart row with no character behind it, drawn from the values the scene sets.
class MenuHeartRow : public platform::Component {
  public:
    std::int32_t health = 0;
    std::int32_t numOfHearts = 0;
    platform::RefList<platform::Image> hearts;
    platform::Sprite fullHearts;
    platform::Sprite emptyHearts;

    static void Register(platform::Registry& registry);

  protected:
    void OnFrame() override;
};

} // namespace game
