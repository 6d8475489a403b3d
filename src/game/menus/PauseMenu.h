#pragma once

#include "game/menus/MenuAds.h"
#include "platform/ads/Ads.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Handles.h"
#include "platform/core/OpArg.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"

#include <cstdint>

namespace platform {
class Registry;
}

namespace game {

// Pauses and resumes a level run with a banner on the pause screen, and offers the
// revive: a rewarded ad that resumes the run with one more heart and one more capacity.
class PauseMenu : public BannerAdScreen {
  public:
    platform::ObjectRef pauseMenu; // the pause screen
    platform::Ref<platform::AudioSource> audioSourceMainCamera;
    // Replaced in the start step by the audio source of the object tagged "Shield".
    platform::Ref<platform::AudioSource> audioSourcePlayer;
    platform::Ref<platform::Button> pauseButton;
    platform::Ref<platform::Button> shieldButton;
    platform::Ref<platform::Button> reviveButton;
    // Run when the rewarded ad pays out, after the revive (the scene's reward sound).
    platform::HandlerList onReward;

    void Pause();
    void Play();
    // Shows the rewarded ad if it has loaded; nothing otherwise.
    void Revive();
    // Destroys the pause banner; a restart or return home from the pause screen calls it.
    void RestartOfHome2();

    void HandleUserEarnedReward(platform::AdEvent args);
    void HandleRewardedAdLoaded(platform::AdEvent args);
    void HandleRewardedAdFailedToLoad(platform::AdEvent args);
    void HandleRewardedAdOpening(platform::AdEvent args);
    void HandleRewardedAdFailedToShow(platform::AdEvent args);
    void HandleRewardedAdClosed(platform::AdEvent args);

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    void RequestBanner();
    // The shield's objects are removed when its time runs out; its audio source then
    // reads as absent and is left alone.
    bool ShieldSoundLive() const { return audioSourcePlayer.get() != nullptr; }
    // Steps shared by Play and the earned reward; returns the shield sound test.
    bool Resume();
    void SetPlayerEnabled(bool on);

    std::int32_t checkWifi = 0;
    platform::ObjectRef player;
    platform::AdHandle rewardedAd = 0;
    platform::AdHandle bannerView = 0;
};

} // namespace game
