/*
 * Runs the death screen from its start step to the exit. OnStart advances the stored death count,
 * saves the wallet, credits the award to the long-lived MoneyCounters and requests the ads;
 * OnFrame then waits for the interstitial. Restart and Home both go through Leave, which saves the
 * wallet again and resets the time scale before the scene changes.
 */
#include "game/menus/DeathMenu.h"

#include "game/progress/MoneyCounters.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"
#include "game/progress/Wallet.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"

namespace game {

void DeathMenu::OnStart() {
    auto& eng = engine();
    auto& store = eng.store();

    // The count cycles through 1, 2, 3 and 0: a stored 2 becomes 3, which lets OnFrame show the
    // interstitial, and a stored 3 becomes 0. One death in four therefore qualifies.
    const std::int32_t deaths = store.GetInt(keys::kDeathCount);
    playVideo = deaths <= 2 ? deaths + 1 : 0;
    store.SetInt(keys::kDeathCount, playVideo);

    SetComponentEnabled(pauseButton, false);
    SetComponentEnabled(shieldButton, false);

    // The name has to match the operation registered below.
    eng.Invoke(*this, "Restart", 10.0f);

    SaveWallet();

    // Integer division drops the remainder: a run score of 57 awards 5 gold.
    const std::int32_t runScore = store.GetInt(scoreLevel);
    const std::int32_t award = runScore / 10;
    SetLabel(score, platform::FormatInt(runScore));
    SetLabel(moneyScore, platform::FormatInt(award));
    auto& counters = eng.LongLived<MoneyCounters>();
    counters.moneyGold = platform::SaturatingAdd(counters.moneyGold, award);

    RequestInterstitial();
    eng.ads().Initialise();
    RequestBanner();
}

// Loading can finish after the start step, so readiness is checked in each frame step.
void DeathMenu::OnFrame() {
    auto& ads = engine().ads();
    if (playVideo >= 3 && ads.IsLoaded(interstitial)) ads.Show(interstitial);
}

// Does nothing when the holder is unset or has no Wallet.
void DeathMenu::SaveWallet() {
    if (auto* holder = MoneyManager.get())
        if (auto* wallet = holder->GetComponent<Wallet>()) wallet->RestartOrHome();
}

// The award is credited after the start step's wallet save, so leaving the screen saves
// the wallet again; otherwise the gold the screen showed would never reach the store. A
// death menu that never opened (a pause-screen restart calling it) has nothing to add.
void DeathMenu::Leave() {
    if (started()) SaveWallet();
    engine().SetTimeScale(1.0f);
}

// A zero handle means no banner was requested, as when the pause screen calls this before the menu
// has started.
void DeathMenu::Restart() {
    Leave();
    SetComponentEnabled(pauseButton, true);
    SetComponentEnabled(shieldButton, true);
    engine().ReloadScene();
    if (bannerView != 0) engine().ads().Destroy(bannerView);
}

void DeathMenu::Home() {
    Leave();
    engine().LoadScene("Menu");
    if (bannerView != 0) engine().ads().Destroy(bannerView);
}

void DeathMenu::RequestInterstitial() {
    interstitial = RequestInterstitialAd();
}

void DeathMenu::RequestBanner() {
    bannerView = RequestBannerAd();
}

void DeathMenu::Register(platform::Registry& registry) {
    auto type = registry.Add<DeathMenu>("DeathMenu");
    type.field("pauseButton", &DeathMenu::pauseButton)
        .field("shieldButton", &DeathMenu::shieldButton)
        .field("score", &DeathMenu::score)
        .field("moneyScore", &DeathMenu::moneyScore)
        .field("scoreLevel", &DeathMenu::scoreLevel)
        .field("MoneyManager", &DeathMenu::MoneyManager)
        .state("playVideo", &DeathMenu::playVideo)
        .state("interstitial",
               [](const DeathMenu& m) { return platform::DumpValue{std::int64_t{m.interstitial}}; })
        .state("bannerView",
               [](const DeathMenu& m) { return platform::DumpValue{std::int64_t{m.bannerView}}; })
        .op("Restart", &DeathMenu::Restart)
        .op("Home", &DeathMenu::Home);
    AddBannerHandlers(type);
}

} // namespace game
