#pragma once

#include "game/menus/MenuAds.h"
#include "platform/ads/Ads.h"
#include "platform/core/Handles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

namespace platform {
class Registry;
}

namespace game {

// The death screen of a level. Inactive during the run; the death watch activates it,
// and its start step then counts the death, saves the wallet, shows the score and the
// award, credits the award, requests its ads and schedules the automatic restart.
class DeathMenu : public BannerAdScreen {
  public:
    platform::Ref<platform::Button> pauseButton;
    platform::Ref<platform::Button> shieldButton;
    platform::Ref<platform::Text> score;
    platform::Ref<platform::Text> moneyScore;
    std::string scoreLevel;           // the level's score key, "Score1" ... "Score10"
    platform::ObjectRef MoneyManager; // carries the level's Wallet

    // Reloads the level by its build index (a button, or 10 s after the start step).
    void Restart();
    // Returns to the menu.
    void Home();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void RequestInterstitial();
    void RequestBanner();
    void SaveWallet();
    void Leave();

    std::int32_t playVideo = 0;
    platform::AdHandle interstitial = 0;
    platform::AdHandle bannerView = 0;
};

} // namespace game
