/*
 * Creates banner and interstitial ads with their event handlers already attached, and logs one
 * line for each event they raise. Both request methods pick an ad unit, create the ad and pass its
 * handle to LoadWithHandlers, which attaches the handlers, starts the load and hands the handle
 * back. The handle is not kept here, so the calling menu must store it if it wants to show or
 * destroy the ad later.
 */
#include "game/menus/MenuAds.h"

#include "platform/ads/AdUnits.h"
#include "platform/core/Engine.h"

namespace game {

namespace {
constexpr const char* kAdLoadedLine = "HandleAdLoaded event received";
constexpr const char* kAdFailedToLoadLine = "HandleFailedToReceiveAd event received with message: ";
constexpr const char* kAdOpenedLine = "HandleAdOpened event received";
constexpr const char* kAdClosedLine = "HandleAdClosed event received";
constexpr const char* kAdLeavingLine = "HandleAdLeavingApplication event received";
} // namespace

void BannerAdScreen::HandleOnAdLoaded(platform::AdEvent) {
    engine().Log(kAdLoadedLine);
}
void BannerAdScreen::HandleOnAdFailedToLoad(platform::AdEvent args) {
    // With the message "no fill" the log reads "HandleFailedToReceiveAd event received with
    // message: no fill".
    engine().Log(WithMessage(kAdFailedToLoadLine, args));
}
void BannerAdScreen::HandleOnAdOpened(platform::AdEvent) {
    engine().Log(kAdOpenedLine);
}
void BannerAdScreen::HandleOnAdClosed(platform::AdEvent) {
    engine().Log(kAdClosedLine);
}
void BannerAdScreen::HandleOnAdLeavingApplication(platform::AdEvent) {
    engine().Log(kAdLeavingLine);
}

platform::AdHandle BannerAdScreen::RequestBannerAd() {
    return LoadWithHandlers(engine().ads().CreateBanner(platform::AdUnits(engine()).banner));
}

platform::AdHandle BannerAdScreen::RequestInterstitialAd() {
    return LoadWithHandlers(
        engine().ads().CreateInterstitial(platform::AdUnits(engine()).interstitial));
}

platform::AdHandle BannerAdScreen::LoadWithHandlers(platform::AdHandle ad) {
    auto& ads = engine().ads();
    const auto me = selfAs(this);
    using platform::AdEventType;
    OnAdEvent(ads, ad, AdEventType::Loaded, me, &BannerAdScreen::HandleOnAdLoaded);
    OnAdEvent(ads, ad, AdEventType::FailedToLoad, me, &BannerAdScreen::HandleOnAdFailedToLoad);
    OnAdEvent(ads, ad, AdEventType::Opening, me, &BannerAdScreen::HandleOnAdOpened);
    OnAdEvent(ads, ad, AdEventType::Closed, me, &BannerAdScreen::HandleOnAdClosed);
    OnAdEvent(ads, ad, AdEventType::Leaving, me, &BannerAdScreen::HandleOnAdLeavingApplication);
    // Loading starts only after the five handlers are attached, so an event raised at once still
    // finds its handler.
    ads.Load(ad);
    // The handle does not tell whether the load succeeded; that arrives as a Loaded or
    // FailedToLoad event.
    return ad;
}

} // namespace game
