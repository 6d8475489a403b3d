#pragma once

#include "platform/ads/Ads.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/OpArg.h"
#include "platform/scene/Registry.h"

#include <string>

namespace game {

// The log lines of the rewarded ad's handlers (the pause menu's).
inline constexpr const char* kRewardedLoadedLine = "HandleRewardedAdLoaded event received";
inline constexpr const char* kRewardedFailedToLoadLine =
    "HandleRewardedAdFailedToLoad event received with message: ";
inline constexpr const char* kRewardedOpeningLine = "HandleRewardedAdOpening event received";
inline constexpr const char* kRewardedFailedToShowLine =
    "HandleRewardedAdFailedToShow event received with message: ";
inline constexpr const char* kRewardedClosedLine = "HandleRewardedAdClosed event received";

// A failure line with the event's message right after it; an empty message adds nothing.
inline std::string WithMessage(const char* line, const platform::AdEvent& event) {
    return std::string(line) + event.message;
}

// Hands an ad event to a handler of a menu for as long as the menu exists. Banners
// outlive their scene, so a banner's event may arrive after its menu is gone; the weak
// reference drops it then.
template <class Menu>
void OnAdEvent(platform::Ads& ads, platform::AdHandle ad, platform::AdEventType type,
               platform::Ref<Menu> menu, void (Menu::*handler)(platform::AdEvent)) {
    ads.On(ad, type, [menu, handler](const platform::AdEvent& event) {
        if (Menu* m = menu.get()) (m->*handler)(event);
    });
}

// What the death menu and the pause menu share: the five handlers of a banner (and of
// the death menu's interstitial), which write the same lines on both screens, each an
// operation of the menu itself.
class BannerAdScreen : public platform::Component {
  public:
    void HandleOnAdLoaded(platform::AdEvent args);
    void HandleOnAdFailedToLoad(platform::AdEvent args);
    void HandleOnAdOpened(platform::AdEvent args);
    void HandleOnAdClosed(platform::AdEvent args);
    void HandleOnAdLeavingApplication(platform::AdEvent args);

  protected:
    // Registers the five handlers above under their names as operations of the menu.
    template <class Menu> static void AddBannerHandlers(platform::TypeBuilder<Menu>& type) {
        using Handler = void (Menu::*)(platform::AdEvent);
        type.op("HandleOnAdLoaded", static_cast<Handler>(&BannerAdScreen::HandleOnAdLoaded))
            .op("HandleOnAdFailedToLoad",
                static_cast<Handler>(&BannerAdScreen::HandleOnAdFailedToLoad))
            .op("HandleOnAdOpened", static_cast<Handler>(&BannerAdScreen::HandleOnAdOpened))
            .op("HandleOnAdClosed", static_cast<Handler>(&BannerAdScreen::HandleOnAdClosed))
            .op("HandleOnAdLeavingApplication",
                static_cast<Handler>(&BannerAdScreen::HandleOnAdLeavingApplication));
    }

    // A banner with the banner ad unit, loaded with the five handlers in their order.
    platform::AdHandle RequestBannerAd();
    // The same for an interstitial with the interstitial ad unit.
    platform::AdHandle RequestInterstitialAd();

  private:
    platform::AdHandle LoadWithHandlers(platform::AdHandle ad);
};

} // namespace game
