/*
 * Freezes and resumes a level run, and handles the ads tied to the pause screen. The start step
 * finds the player and the shield sound and loads a rewarded ad, so that it can be ready before
 * the player asks for it. Pause stops time, sound and control and requests a banner; Play and the
 * earned reward both undo this through Resume and then destroy the banner. Revive only shows the
 * ad, and the extra heart comes later through the reward event.
 */
#include "game/menus/PauseMenu.h"

#include "platform/ads/AdUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"
#include "game/run/PlayerController.h"

namespace game {

void PauseMenu::OnStart() {
    auto& eng = engine();
    const platform::ObjectRef shield = eng.FindWithTag("Shield");
    // Without a shield in the scene the reference is empty, so ShieldSoundLive is false and the
    // later sound steps are skipped.
    audioSourcePlayer =
        shield ? shield->GetRef<platform::AudioSource>() : platform::Ref<platform::AudioSource>();
    player = eng.FindWithTag("Player");

    // Read once per start, so a change to the stored value while the level runs does not alter the
    // revive button. 0 shows it, 1 hides it, and other values leave it as the scene set it.
    checkWifi = eng.store().GetInt(keys::kCheckWifi);
    if (checkWifi == 0) SetShown(reviveButton, true);
    if (checkWifi == 1) SetShown(reviveButton, false);

    auto& ads = eng.ads();
    rewardedAd = ads.CreateRewarded(platform::AdUnits(eng).rewarded);
    const auto me = selfAs(this);
    using platform::AdEventType;
    // The handlers go on before Load below, so no early event is missed. They hold a weak
    // reference to this menu, and an event that arrives after it is gone does nothing.
    OnAdEvent(ads, rewardedAd, AdEventType::Loaded, me, &PauseMenu::HandleRewardedAdLoaded);
    OnAdEvent(ads, rewardedAd, AdEventType::FailedToLoad, me,
              &PauseMenu::HandleRewardedAdFailedToLoad);
    OnAdEvent(ads, rewardedAd, AdEventType::Opening, me, &PauseMenu::HandleRewardedAdOpening);
    OnAdEvent(ads, rewardedAd, AdEventType::FailedToShow, me,
              &PauseMenu::HandleRewardedAdFailedToShow);
    OnAdEvent(ads, rewardedAd, AdEventType::Reward, me, &PauseMenu::HandleUserEarnedReward);
    OnAdEvent(ads, rewardedAd, AdEventType::Closed, me, &PauseMenu::HandleRewardedAdClosed);
    ads.Load(rewardedAd);

    ads.Initialise();
}

// Does nothing when the player object is gone or has no PlayerController.
void PauseMenu::SetPlayerEnabled(bool on) {
    if (auto* p = player.get())
        if (auto* controller = p->GetComponent<PlayerController>()) controller->SetEnabled(on);
}

void PauseMenu::Pause() {
    // Tested before use because the shield may have been removed since the start step;
    // audioSourcePlayer is dereferenced below only if this is true.
    const bool shieldSound = ShieldSoundLive();
    SetComponentEnabled(pauseButton, false);
    SetComponentEnabled(shieldButton, false);
    if (auto* music = audioSourceMainCamera.get()) music->Pause();
    if (shieldSound) audioSourcePlayer->Pause();
    // A scale of 0 holds scaled time still until Resume sets it back to 1.
    engine().SetTimeScale(0.0f);
    SetShown(pauseMenu, true);
    SetPlayerEnabled(false);
    RequestBanner();
}

// Mirrors Pause step by step except for the banner, which callers must remove themselves through
// RestartOfHome2.
bool PauseMenu::Resume() {
    const bool shieldSound = ShieldSoundLive();
    SetComponentEnabled(pauseButton, true);
    SetComponentEnabled(shieldButton, true);
    if (auto* music = audioSourceMainCamera.get()) music->UnPause();
    if (shieldSound) audioSourcePlayer->UnPause();
    engine().SetTimeScale(1.0f);
    SetShown(pauseMenu, false);
    SetPlayerEnabled(true);
    return shieldSound;
}

void PauseMenu::Play() {
    Resume();
    RestartOfHome2();
}

void PauseMenu::Revive() {
    auto& ads = engine().ads();
    // Nothing is granted here: closing the ad only logs a line, and the payout depends on the
    // Reward event reaching HandleUserEarnedReward.
    if (ads.IsLoaded(rewardedAd)) ads.Show(rewardedAd);
}

void PauseMenu::HandleUserEarnedReward(platform::AdEvent) {
    // The run is resumed first, so time and the player's controls are back on before the hearts
    // change.
    const bool shieldSound = Resume();
    if (auto* p = player.get()) {
        if (auto* controller = p->GetComponent<PlayerController>()) {
            // Health and capacity rise together, so 2 of 3 hearts become 3 of 4. The saturating
            // add stops at the type's limit instead of overflowing.
            controller->health = platform::SaturatingAdd(controller->health, 1);
            controller->numOfHearts = platform::SaturatingAdd(controller->numOfHearts, 1);
        }
    }
    if (shieldSound) SetShown(reviveButton, false);
    RestartOfHome2();
    platform::InvokeHandlers(onReward);
}

void PauseMenu::RestartOfHome2() {
    // 0 is the handle's value before the first Pause, so a call made then destroys nothing.
    if (bannerView != 0) engine().ads().Destroy(bannerView);
}

void PauseMenu::RequestBanner() {
    // The handle is kept so that RestartOfHome2 can destroy this banner.
    bannerView = RequestBannerAd();
}

void PauseMenu::HandleRewardedAdLoaded(platform::AdEvent) {
    engine().Log(kRewardedLoadedLine);
}
void PauseMenu::HandleRewardedAdFailedToLoad(platform::AdEvent args) {
    engine().Log(WithMessage(kRewardedFailedToLoadLine, args));
}
void PauseMenu::HandleRewardedAdOpening(platform::AdEvent) {
    engine().Log(kRewardedOpeningLine);
}
void PauseMenu::HandleRewardedAdFailedToShow(platform::AdEvent args) {
    engine().Log(WithMessage(kRewardedFailedToShowLine, args));
}
void PauseMenu::HandleRewardedAdClosed(platform::AdEvent) {
    engine().Log(kRewardedClosedLine);
}

void PauseMenu::Register(platform::Registry& registry) {
    auto type = registry.Add<PauseMenu>("PauseMenu");
    // Values set at run time are registered as state and those the scene supplies as fields; the
    // two ad handles go through lambdas that widen them to 64 bits.
    type.state("checkWifi", &PauseMenu::checkWifi)
        .field("pauseMenu", &PauseMenu::pauseMenu)
        .field("audioSourceMainCamera", &PauseMenu::audioSourceMainCamera)
        .field("audioSourcePlayer", &PauseMenu::audioSourcePlayer)
        .field("pauseButton", &PauseMenu::pauseButton)
        .field("shieldButton", &PauseMenu::shieldButton)
        .field("reviveButton", &PauseMenu::reviveButton)
        .field("onReward", &PauseMenu::onReward)
        .state("player", &PauseMenu::player)
        .state("rewardedAd",
               [](const PauseMenu& m) { return platform::DumpValue{std::int64_t{m.rewardedAd}}; })
        .state("bannerView",
               [](const PauseMenu& m) { return platform::DumpValue{std::int64_t{m.bannerView}}; })
        .op("Pause", &PauseMenu::Pause)
        .op("Play", &PauseMenu::Play)
        .op("Revive", &PauseMenu::Revive)
        .op("RestartOfHome2", &PauseMenu::RestartOfHome2)
        .op("HandleUserEarnedReward", &PauseMenu::HandleUserEarnedReward)
        .op("HandleRewardedAdLoaded", &PauseMenu::HandleRewardedAdLoaded)
        .op("HandleRewardedAdFailedToLoad", &PauseMenu::HandleRewardedAdFailedToLoad)
        .op("HandleRewardedAdOpening", &PauseMenu::HandleRewardedAdOpening)
        .op("HandleRewardedAdFailedToShow", &PauseMenu::HandleRewardedAdFailedToShow)
        .op("HandleRewardedAdClosed", &PauseMenu::HandleRewardedAdClosed);
    // Adds the five inherited banner handlers as operations, beside the rewarded ad's own above.
    AddBannerHandlers(type);
}

} // namespace game
