#pragma once

#include "game/progress/ShopEntry.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Registry;
}

namespace game {

// One level unlock entry of the level-select screen. The store is the only truth: both
// keys are re-read in every frame step and the four buttons follow them.
class LevelUnlockEntry : public platform::Component, public OwnsStoredKey {
  public:
    platform::Ref<platform::Button> buy;   // locked and affordable
    platform::Ref<platform::Button> deBuy; // locked and short of the price
    platform::Ref<platform::Button> close; // locked
    platform::Ref<platform::Button> open;  // unlocked
    std::string MoneyName;                 // store key of the paying currency
    std::string ChooseLevel;               // store key of the unlock flag
    std::int32_t price = 0;

    // Pays from the balance as last read (the buy button is shown only when it covers
    // the price) and unlocks the level.
    void Buy();
    // Writes the balance as last read back.
    void Back();

    // The unlock flag is this entry's own key.
    const std::string& OwnedKey() const override { return ChooseLevel; }
    std::string_view OwnedKeyField() const override { return "ChooseLevel"; }

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    std::int32_t money = 0;
    std::int32_t isOpenOrClosed = 0;
};

} // namespace game
