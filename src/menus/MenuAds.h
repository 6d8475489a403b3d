#pragma once

#include "platform/Ads.h"
#include "platform/Handles.h"
#include "platform/OpArg.h"

#include <string>

namespace game {

// The log lines of the ad handlers. The death menu and the pause menu write the same
// five banner/interstitial lines, so they live here once.
inline constexpr const char* kAdLoadedLine = "HandleAdLoaded event received";
inline constexpr const char* kAdFailedToLoadLine =
    "HandleFailedToReceiveAd event received with message: ";
inline constexpr const char* kAdOpenedLine = "HandleAdOpened event received";
inline constexpr const char* kAdClosedLine = "HandleAdClosed event received";
inline constexpr const char* kAdLeavingLine = "HandleAdLeavingApplication event received";
inline constexpr const char* kRewardedLoadedLine = "HandleRewardedAdLoaded event received";
inline constexpr const char* kRewardedFailedToLoadLine =
    "HandleRewardedAdFailedToLoad event received with message: ";
inline constexpr const char* kRewardedOpeningLine = "HandleRewardedAdOpening event received";
inline constexpr const char* kRewardedFailedToShowLine =
    "HandleRewardedAdFailedToShow event received with message: ";
inline constexpr const char* kRewardedClosedLine = "HandleRewardedAdClosed event received";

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

// The five handlers of a banner or an interstitial, in the order they are registered.
template <class Menu> void OnBannerEvents(platform::Ads& ads, platform::AdHandle ad, Menu& menu) {
    const auto ref = menu.selfAs(&menu);
    OnAdEvent(ads, ad, platform::AdEventType::Loaded, ref, &Menu::HandleOnAdLoaded);
    OnAdEvent(ads, ad, platform::AdEventType::FailedToLoad, ref, &Menu::HandleOnAdFailedToLoad);
    OnAdEvent(ads, ad, platform::AdEventType::Opening, ref, &Menu::HandleOnAdOpened);
    OnAdEvent(ads, ad, platform::AdEventType::Closed, ref, &Menu::HandleOnAdClosed);
    OnAdEvent(ads, ad, platform::AdEventType::Leaving, ref, &Menu::HandleOnAdLeavingApplication);
}

inline std::string WithMessage(const char* line, const platform::AdEvent& event) {
    return std::string(line) + event.message;
}

} // namespace game
