#pragma once
// The desktop's stand-in for an ads network, timed on real seconds.

#include "platform/ads/Ads.h"
#include "platform/core/Network.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The desktop's stand-in for an ads network. An ad loads `loadDelay` seconds after its
// load request while the network is reachable, and fails with a message while it is not;
// it then reports loaded until shown. Showing an interstitial or a rewarded ad puts it
// "on screen" for a countdown: a rewarded ad earns its reward when the countdown ends,
// and either closes on Close() (the overlay's close button) or, with `autoClose`, by
// itself once the countdown is over. Banners are on screen from their load until they
// are destroyed. Timing runs on real seconds (Tick), so it goes on while the game is
// paused. What it does not do is draw: the front end reads showing() and banners().
class SimulatedAds : public AdsBackend {
  public:
    struct Timing {
        double loadDelay = 1.5; // seconds from a load request to its answer
        double countdown = 5.0; // seconds a full-window ad stays before it may reward
        bool autoClose = true;  // close by itself after the countdown (no overlay drawn)
    };

    static constexpr const char* kOfflineMessage = "Network is unreachable";
    static constexpr const char* kNoUnitMessage = "No ad unit identifier configured";
    static constexpr const char* kNotReadyMessage = "The ad is not loaded";
    static constexpr const char* kBusyMessage = "Another ad is already showing";

    using ReachabilityQuery = std::function<Reachability()>;

    explicit SimulatedAds(ReachabilityQuery reachability);
    SimulatedAds(ReachabilityQuery reachability, Timing timing);

    void Created(Ads& ads, AdHandle ad, AdKind kind, const std::string& unitId) override;
    void Load(Ads& ads, AdHandle ad, AdKind kind) override;
    void Show(Ads& ads, AdHandle ad, AdKind kind) override;
    void Destroy(Ads& ads, AdHandle ad) override;
    void Tick(Ads& ads, double realSeconds) override;

    // The full-window ad on screen, if any, for drawing and for suspending the game.
    struct Showing {
        AdHandle ad = 0;
        AdKind kind = AdKind::Interstitial;
        double remaining = 0.0; // countdown left, seconds
        bool rewarded = false;  // the reward has been earned
    };
    const std::optional<Showing>& showing() const { return showing_; }
    // Banners on screen now (loaded and not destroyed), oldest first.
    std::vector<AdHandle> banners() const;
    // The close button of a full-window ad. A rewarded ad closed before its countdown
    // ends earns nothing.
    void Close(Ads& ads);

  private:
    struct Unit {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        bool filled = false;            // loaded and not yet shown
        std::optional<double> loadLeft; // a load in flight
    };
    ReachabilityQuery reachability_;
    Timing timing_;
    std::map<AdHandle, Unit> units_;
    std::optional<Showing> showing_;
};

} // namespace platform
