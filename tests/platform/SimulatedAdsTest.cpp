/*
 * Drives simulated ads through the facade that the rest of the engine uses and compares the events
 * that come out. A test calls Make first to install the back end, creates ads and passes them to
 * Watch, then alternates requests with Run, which moves the clock and delivers events into one
 * shared list. Handles count up from 1 in order of creation, which is why the expected strings
 * start with "1" or "2".
 */
#include "platform/ads/SimulatedAds.h"
#include "platform/ads/Ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::AdEventType;
using platform::AdHandle;
using platform::Reachability;
using platform::SimulatedAds;
using ::testing::ElementsAre;

namespace {

// The facade over a simulated back end, with every event of every ad written down as
// "<handle> <event> <message>".
class SimulatedAdsTest : public ::testing::Test {
  protected:
    // The timing values are the load delay, the length of a shown ad and whether it closes by
    // itself. The raw pointer is taken before the move, because the facade owns the back end
    // afterwards and the unique_ptr here is empty. Reachability is asked through `this`, so a test
    // can change `network` at any point.
    void Make(SimulatedAds::Timing timing = {}) {
        auto backend = std::make_unique<SimulatedAds>([this] { return network; }, timing);
        sim = backend.get();
        ads.SetBackend(std::move(backend));
    }

    // The names are indexed by the enum's value, from 0 to Reward, so a change in the order of
    // AdEventType must be matched here. The callbacks copy pointers to string literals, which
    // outlive the local array.
    AdHandle Watch(AdHandle ad) {
        const char* names[] = {"loaded",  "failed",      "opening", "closed",
                               "leaving", "failed-show", "reward"};
        for (int t = 0; t <= static_cast<int>(AdEventType::Reward); ++t)
            ads.On(ad, static_cast<AdEventType>(t), [this, ad, name = names[t]](const auto& e) {
                seen.push_back(std::to_string(ad) + " " + name +
                               (e.message.empty() ? "" : " " + e.message));
            });
        return ad;
    }

    // One frame's worth of the engine's ad work: the back end's clock, then delivery.
    void Run(double seconds, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // Run(1.4, 14) is fourteen ticks of 0.1 seconds, each followed by its delivery, so an
            // event can't wait past the end of Run.
            ads.Tick(seconds / steps);
            ads.Deliver();
        }
    }

    Reachability network = Reachability::LocalNetwork;
    std::vector<std::string> recorded;
    // Declared after `recorded`, which its callback writes to, so the facade is destroyed first.
    platform::Ads ads{[this](const std::string& e) { recorded.push_back(e); }};
    SimulatedAds* sim = nullptr;
    std::vector<std::string> seen;
};

TEST_F(SimulatedAdsTest, LoadsAfterTheDelayAndStaysLoadedUntilShown) {
    Make({1.5, 5.0, true});
    const AdHandle ad = Watch(ads.CreateInterstitial("unit-i"));
    ads.Load(ad);
    Run(1.4, 14);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(ads.IsLoaded(ad));
    // 1.4 + 0.2 seconds passes the 1.5 second delay.
    Run(0.2, 2);
    EXPECT_THAT(seen, ElementsAre("1 loaded"));
    EXPECT_TRUE(ads.IsLoaded(ad));
    Run(30.0);
    EXPECT_TRUE(ads.IsLoaded(ad)) << "a loaded ad does not expire";

    // Showing uses up the load at once, before an event is delivered.
    ads.Show(ad);
    EXPECT_FALSE(ads.IsLoaded(ad));
    Run(0.1);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening"));
    ASSERT_TRUE(sim->showing().has_value());
    EXPECT_EQ(sim->showing()->ad, ad);
    Run(5.0, 50);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening", "1 closed"));
    EXPECT_FALSE(sim->showing().has_value());
}

TEST_F(SimulatedAdsTest, FailsWithAMessageWhileTheNetworkIsUnreachable) {
    Make();
    network = Reachability::None;
    const AdHandle rewarded = Watch(ads.CreateRewarded("unit-r"));
    const AdHandle banner = Watch(ads.CreateBanner("unit-b"));
    ads.Load(rewarded);
    ads.Load(banner);
    Run(2.0, 4);
    EXPECT_THAT(seen,
                ElementsAre("1 failed Network is unreachable", "2 failed Network is unreachable"));
    EXPECT_FALSE(ads.IsLoaded(rewarded));
    EXPECT_TRUE(sim->banners().empty());

    // Carrier data counts as reachable.
    network = Reachability::Carrier;
    // An ad that failed can be loaded again under the same handle.
    ads.Load(rewarded);
    Run(2.0, 4);
    EXPECT_TRUE(ads.IsLoaded(rewarded));
}

TEST_F(SimulatedAdsTest, RewardedAdEarnsItsRewardWhenTheCountdownEndsThenCloses) {
    Make({0.5, 3.0, true});
    const AdHandle ad = Watch(ads.CreateRewarded("unit-r"));
    ads.Load(ad);
    Run(1.0, 2);
    ads.Show(ad);
    // 2.9 seconds is just short of the 3 second countdown; the next 0.2 crosses it and brings both
    // the reward and the close, in that order.
    Run(2.9, 29);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening"));
    Run(0.2, 2);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening", "1 reward", "1 closed"));
}

TEST_F(SimulatedAdsTest, ClosingARewardedAdEarlyEarnsNothing) {
    Make({0.5, 3.0, false});
    const AdHandle ad = Watch(ads.CreateRewarded("unit-r"));
    ads.Load(ad);
    Run(1.0, 2);
    ads.Show(ad);
    Run(1.0, 10);
    // Closed one second into a countdown of three, so the reward is never earned, even when the
    // clock later runs past it.
    sim->Close(ads);
    Run(5.0, 5);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening", "1 closed"));

    // Without auto-close the ad waits for its close button after the reward.
    ads.Load(ad);
    Run(1.0, 2);
    ads.Show(ad);
    Run(10.0, 10);
    EXPECT_TRUE(sim->showing().has_value());
    EXPECT_TRUE(sim->showing()->rewarded);
    sim->Close(ads);
    Run(0.1);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening", "1 closed", "1 loaded", "1 opening",
                                  "1 reward", "1 closed"));
}

TEST_F(SimulatedAdsTest, ShowingAnAdThatIsNotReadyOrWhileAnotherIsUpFails) {
    Make({0.5, 3.0, true});
    const AdHandle first = Watch(ads.CreateRewarded("unit-r"));
    const AdHandle second = Watch(ads.CreateInterstitial("unit-i"));
    ads.Show(first);
    Run(0.1);
    EXPECT_THAT(seen, ElementsAre("1 failed-show The ad is not loaded"));
    seen.clear();
    ads.Load(first);
    ads.Load(second);
    Run(1.0, 2);
    ads.Show(first);
    // The second ad is loaded, so the only reason to refuse it is the first one on screen.
    ads.Show(second);
    Run(0.1);
    EXPECT_THAT(seen, ElementsAre("1 loaded", "2 loaded", "1 opening",
                                  "2 failed-show Another ad is already showing"));
}

TEST_F(SimulatedAdsTest, BannersAreOnScreenFromTheirLoadUntilDestroyed) {
    Make({1.0, 3.0, true});
    const AdHandle early = Watch(ads.CreateBanner("unit-b"));
    const AdHandle kept = Watch(ads.CreateBanner("unit-b"));
    ads.Load(early);
    ads.Load(kept);
    ads.Destroy(early); // before its answer: no event for it ever
    Run(2.0, 4);
    EXPECT_THAT(seen, ElementsAre("2 loaded"));
    EXPECT_THAT(sim->banners(), ElementsAre(kept));
    // The banner leaves the screen at once, without a tick.
    ads.Destroy(kept);
    EXPECT_TRUE(sim->banners().empty());
}

TEST_F(SimulatedAdsTest, AnAdWithoutAUnitIdentifierFailsToLoad) {
    Make();
    const AdHandle ad = Watch(ads.CreateInterstitial(""));
    ads.Load(ad);
    Run(0.1);
    EXPECT_THAT(seen, ElementsAre("1 failed No ad unit identifier configured"));
}

TEST_F(SimulatedAdsTest, AdsThatEndedWithTheirSceneAreForgotten) {
    Make({0.5, 3.0, true});
    const AdHandle ad = Watch(ads.CreateRewarded("unit-r"));
    ads.Load(ad);
    Run(1.0, 2);
    ads.Show(ad);
    Run(0.1);
    ads.DropSceneAds();
    // Five seconds would cover the rest of the countdown, yet neither a reward nor a close arrives
    // for a dropped ad.
    Run(5.0, 5);
    EXPECT_FALSE(sim->showing().has_value());
    EXPECT_THAT(seen, ElementsAre("1 loaded", "1 opening"));
}

} // namespace
