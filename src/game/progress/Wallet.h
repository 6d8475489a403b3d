#pragma once

#include "game/progress/MoneyCounters.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <cstdint>

namespace platform {
class Registry;
class Text;
} // namespace platform

namespace game {

// The wallet. The ten counters themselves are process-wide (MoneyCounters, in the engine's
// long-lived state); this component loads them from the store when its scene starts, shows
// the gold balance and one other, and writes all ten back on RestartOrHome. Whatever a
// run adds to the counters reaches the store only through RestartOrHome.
class Wallet : public platform::Component {
  public:
    platform::Ref<platform::Text> GoldMoney;
    platform::Ref<platform::Text> OtherMoney;
    // Index 1..9 of the currency OtherMoney shows; any other value leaves its text alone.
    std::int32_t coinLevel = 0;

    void RestartOrHome();

    MoneyCounters& counters() const;

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;
};

} // namespace game
