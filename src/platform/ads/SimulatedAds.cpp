/*
 * Plays an ads network with timers alone: each created ad has a Unit in a map, and answers go out
 * through Ads::Post. Created must come first, since Load and Show ignore handles they do not know.
 * Load starts a wait that Tick counts down; a successful end marks the unit filled, which Show
 * requires and then uses up for a full-window ad. At most one Showing exists at a time, ended by
 * Close, Destroy or Tick.
 */
#include "platform/ads/SimulatedAds.h"

namespace platform {

SimulatedAds::SimulatedAds(ReachabilityQuery reachability)
    : SimulatedAds(std::move(reachability), Timing{}) {}

SimulatedAds::SimulatedAds(ReachabilityQuery reachability, Timing timing)
    : reachability_(std::move(reachability)), timing_(timing) {}

void SimulatedAds::Created(Ads&, AdHandle ad, AdKind kind, const std::string& unitId) {
    Unit& u = units_[ad];
    u.kind = kind;
    u.unitId = unitId;
}

void SimulatedAds::Load(Ads& ads, AdHandle ad, AdKind) {
    auto it = units_.find(ad);
    if (it == units_.end()) return;
    if (it->second.unitId.empty()) {
        ads.Post(ad, AdEventType::FailedToLoad, kNoUnitMessage);
        return;
    }
    // Loading again before the answer restarts the wait, so the two requests get one answer.
    it->second.loadLeft = timing_.loadDelay;
}

void SimulatedAds::Show(Ads& ads, AdHandle ad, AdKind kind) {
    auto it = units_.find(ad);
    if (it == units_.end() || kind == AdKind::Banner) return;
    if (!it->second.filled) {
        ads.Post(ad, AdEventType::FailedToShow, kNotReadyMessage);
        return;
    }
    if (showing_) {
        ads.Post(ad, AdEventType::FailedToShow, kBusyMessage);
        return;
    }
    it->second.filled = false;
    showing_ = Showing{ad, kind, timing_.countdown, false};
    ads.Post(ad, AdEventType::Opening);
}

void SimulatedAds::Destroy(Ads&, AdHandle ad) {
    units_.erase(ad);
    if (showing_ && showing_->ad == ad) showing_.reset();
}

void SimulatedAds::Close(Ads& ads) {
    if (!showing_) return;
    const AdHandle ad = showing_->ad;
    showing_.reset();
    ads.Post(ad, AdEventType::Closed);
}

void SimulatedAds::Tick(Ads& ads, double realSeconds) {
    // Interstitials and rewarded ads end with their scene; forget them with it.
    for (auto it = units_.begin(); it != units_.end();) {
        if (!ads.Exists(it->first) || ads.IsDestroyed(it->first))
            it = units_.erase(it);
        else
            ++it;
    }
    // An ad dropped above leaves the screen without a Closed event, unlike one ended by Close.
    if (showing_ && units_.count(showing_->ad) == 0) showing_.reset();

    for (auto& [ad, u] : units_) {
        if (!u.loadLeft) continue;
        *u.loadLeft -= realSeconds;
        if (*u.loadLeft > 0.0) continue;
        u.loadLeft.reset();
        // Asked when the wait ends, not at the request; with no query set the network counts as
        // reachable.
        const bool online = !reachability_ || reachability_() != Reachability::None;
        if (online) {
            u.filled = true;
            ads.Post(ad, AdEventType::Loaded);
        } else {
            ads.Post(ad, AdEventType::FailedToLoad, kOfflineMessage);
        }
    }

    if (showing_) {
        showing_->remaining -= realSeconds;
        if (showing_->remaining <= 0.0) {
            showing_->remaining = 0.0;
            // Without autoClose an ad stays at zero tick after tick, and the flag keeps its reward
            // from being posted again.
            if (showing_->kind == AdKind::Rewarded && !showing_->rewarded) {
                showing_->rewarded = true;
                ads.Post(showing_->ad, AdEventType::Reward);
            }
            if (timing_.autoClose) Close(ads);
        }
    }
}

std::vector<AdHandle> SimulatedAds::banners() const {
    std::vector<AdHandle> out;
    for (const auto& [ad, u] : units_)
        if (u.kind == AdKind::Banner && u.filled) out.push_back(ad);
    return out;
}

} // namespace platform
