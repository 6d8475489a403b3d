#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <cstdint>
#include <string>

namespace platform {
class AudioSource;
class Button;
class Registry;
class Text;
} // namespace platform

namespace game {

// The shield upgrade shop: levels 0..6, the next one costing 5 x (level + 1) gold from
// the stored balance. Everything is re-read from the store in every frame step. The price
// labels show the price computed in the previous frame step, so they lag one frame behind
// a purchase (and read 0 in the scene's first frame).
class ShieldUpgradeShop : public platform::Component {
  public:
    static constexpr std::int32_t kTopLevel = 6;

    platform::ObjectRef shield0, shield1, shield2, shield3, shield4, shield5, shield6;
    platform::Ref<platform::Button> buyShield;
    platform::Ref<platform::Button> deBuyShield;
    platform::Ref<platform::Text> shieldPrice;
    platform::Ref<platform::Text> deShieldPrice;
    platform::Ref<platform::Text> shieldTime;
    std::int32_t startShieldTime = 0;
    // The level LevelUp stores.
    std::int32_t levelShield = 0;
    std::string nameShield;
    platform::Ref<platform::AudioSource> audioSource;
    platform::AudioClip buySound;

    void LevelUp();
    void ResetPrefs();

    static void Register(platform::Registry& registry);

    // The gold price of the level after `level`.
    static std::int32_t PriceAfter(std::int32_t level) { return 5 * (level + 1); }

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    std::int32_t priceShield = 0;
    std::int32_t money = 0;
};

} // namespace game
