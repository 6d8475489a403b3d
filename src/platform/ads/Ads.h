#pragma once
// The game's side of an ads network: ads by handle, their events, and the back end behind them.

#include "platform/core/OpArg.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdEventType { Loaded, FailedToLoad, Opening, Closed, Leaving, FailedToShow, Reward };

// The words scripts and replays use: "banner", "interstitial", "rewarded"; "loaded",
// "failed", "opening", "closed", "leaving", "failed-show", "reward". Parsing gives false
// for any other word.
const char* AdKindName(AdKind kind);
const char* AdEventName(AdEventType type);
bool ParseAdKind(std::string_view word, AdKind& kind);
bool ParseAdEvent(std::string_view word, AdEventType& type);

using AdHandle = std::uint32_t; // 0: no ad
using AdCallback = std::function<void(const AdEvent&)>;

class Ads;

// Where ads come from: a back end learns of the game's calls and answers, later, with
// events through Ads::Post. The scripted one answers only when told to.
class AdsBackend {
  public:
    virtual ~AdsBackend() = default;
    // The default answers nothing: events come only from Ads::Post (tests, scripts).
    virtual void Initialise(Ads&) {}
    virtual void Created(Ads&, AdHandle, AdKind, const std::string& /*unitId*/) {}
    virtual void Load(Ads&, AdHandle, AdKind) {}
    virtual void Show(Ads&, AdHandle, AdKind) {}
    virtual void Destroy(Ads&, AdHandle) {}
    // Real seconds since the last frame, for back ends with timing of their own.
    virtual void Tick(Ads&, double /*realSeconds*/) {}
};

// The ads SDK as the game sees it. Records every call for dumps, queues events, and
// hands them to their handlers in the frame's ad step, on the main thread.
class Ads {
  public:
    explicit Ads(std::function<void(const std::string&)> record);

    void SetBackend(std::unique_ptr<AdsBackend> backend);
    AdsBackend& backend() { return *backend_; }

    void Initialise();
    AdHandle CreateBanner(const std::string& unitId);
    AdHandle CreateInterstitial(const std::string& unitId);
    AdHandle CreateRewarded(const std::string& unitId);
    // Handlers run in the order they were added.
    void On(AdHandle ad, AdEventType type, AdCallback handler);
    void Load(AdHandle ad); // with a new default request
    bool IsLoaded(AdHandle ad) const;
    void Show(AdHandle ad);
    void Destroy(AdHandle ad);

    // From back ends and scripts: an event for the next ad step.
    void Post(AdHandle ad, AdEventType type, std::string message = {});
    // The newest ad of a kind, 0 when there is none.
    AdHandle Newest(AdKind kind) const;
    AdKind KindOf(AdHandle ad) const;
    bool Exists(AdHandle ad) const { return ads_.count(ad) != 0; }
    bool IsDestroyed(AdHandle ad) const;

    // Sees each event the ad step delivers, before its handlers run (replays).
    using DeliveryWatch = std::function<void(AdKind, AdEventType, const std::string&)>;
    void SetDeliveryWatch(DeliveryWatch watch) { watch_ = std::move(watch); }

    // The frame's ad step.
    void Deliver();
    void Tick(double realSeconds) { backend_->Tick(*this, realSeconds); }
    // Ads end with their scene, except banners, which stay until destroyed.
    void DropSceneAds();

    struct AdState {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        bool loaded = false;
        bool destroyed = false;
        std::multimap<AdEventType, AdCallback> handlers;
    };
    const std::map<AdHandle, AdState>& ads() const { return ads_; }

    // What outlives a scene: the next handle, the banners not yet destroyed and the
    // events waiting for them. A replay starts its scene from it; the banners come back
    // without handlers (those of the scene that made them are gone with it).
    struct Carried {
        AdHandle next = 1;
        struct Kept {
            AdHandle handle = 0;
            AdKind kind = AdKind::Banner;
            std::string unitId;
            bool loaded = false;
            bool operator==(const Kept&) const = default;
        };
        std::vector<Kept> kept;
        struct Queued {
            AdHandle ad = 0;
            AdEventType type = AdEventType::Loaded;
            std::string message;
            bool operator==(const Queued&) const = default;
        };
        std::vector<Queued> queued;
        bool operator==(const Carried&) const = default;
    };
    Carried carried() const;
    // Replaces every ad and queued event by these, telling the back end nothing.
    void SetCarried(const Carried& state);

  private:
    AdHandle Create(AdKind kind, const std::string& unitId);
    struct Pending {
        AdHandle ad;
        AdEventType type;
        std::string message;
    };
    std::function<void(const std::string&)> record_;
    std::unique_ptr<AdsBackend> backend_;
    std::map<AdHandle, AdState> ads_;
    std::deque<Pending> queue_;
    AdHandle next_ = 1;
    DeliveryWatch watch_;
};

} // namespace platform
