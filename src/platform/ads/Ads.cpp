/*
 * Tracks ads by handle and carries their events from the back end to the game's handlers. Calls
 * from the game are recorded, applied to the ad's state and passed to the back end, which answers
 * through Post. Posted events wait in a queue until Deliver, which updates the loaded flag and
 * runs the handlers. At a scene change DropSceneAds prunes the ads, while carried and SetCarried
 * copy the lasting state out and back in.
 */
#include "platform/ads/Ads.h"

#include <memory>

namespace platform {

const char* AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Banner:
        return "banner";
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    }
    return "banner";
}

namespace {
// Parsing tries only the values listed here and in kEvents, so a new enumerator must be added to
// its list as well as to its name switch.
constexpr AdKind kKinds[] = {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded};
constexpr AdEventType kEvents[] = {
    AdEventType::Loaded,  AdEventType::FailedToLoad, AdEventType::Opening, AdEventType::Closed,
    AdEventType::Leaving, AdEventType::FailedToShow, AdEventType::Reward};
} // namespace

const char* AdEventName(AdEventType type) {
    switch (type) {
    case AdEventType::Loaded:
        return "loaded";
    case AdEventType::FailedToLoad:
        return "failed";
    case AdEventType::Opening:
        return "opening";
    case AdEventType::Closed:
        return "closed";
    case AdEventType::Leaving:
        return "leaving";
    case AdEventType::FailedToShow:
        return "failed-show";
    case AdEventType::Reward:
        return "reward";
    }
    return "loaded";
}

// Compares against the names AdKindName gives, so reading and writing share one spelling. On
// false, kind is left as it was.
bool ParseAdKind(std::string_view word, AdKind& kind) {
    for (AdKind k : kKinds)
        if (word == AdKindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

bool ParseAdEvent(std::string_view word, AdEventType& type) {
    for (AdEventType t : kEvents)
        if (word == AdEventName(t)) {
            type = t;
            return true;
        }
    return false;
}

Ads::Ads(std::function<void(const std::string&)> record)
    : record_(std::move(record)), backend_(std::make_unique<AdsBackend>()) {}

void Ads::SetBackend(std::unique_ptr<AdsBackend> backend) {
    // Null puts the default back end in place, so backend_ always points to something and the
    // calls through it need no check.
    backend_ = backend ? std::move(backend) : std::make_unique<AdsBackend>();
}

void Ads::Initialise() {
    record_("ads initialise");
    backend_->Initialise(*this);
}

AdHandle Ads::Create(AdKind kind, const std::string& unitId) {
    const AdHandle h = next_++;
    // The state is stored before the back end hears of the ad, so Created can already look up the
    // handle or post events for it.
    AdState& s = ads_[h];
    s.kind = kind;
    s.unitId = unitId;
    record_(std::string("ads ") + AdKindName(kind) + " create " + unitId);
    backend_->Created(*this, h, kind, unitId);
    return h;
}

AdHandle Ads::CreateBanner(const std::string& unitId) {
    return Create(AdKind::Banner, unitId);
}
AdHandle Ads::CreateInterstitial(const std::string& unitId) {
    return Create(AdKind::Interstitial, unitId);
}
AdHandle Ads::CreateRewarded(const std::string& unitId) {
    return Create(AdKind::Rewarded, unitId);
}

void Ads::On(AdHandle ad, AdEventType type, AdCallback handler) {
    auto it = ads_.find(ad);
    // A multimap keeps equal keys in insertion order, which is what makes handlers of one event
    // type run in the order they were added.
    if (it != ads_.end()) it->second.handlers.emplace(type, std::move(handler));
}

void Ads::Load(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end() || it->second.destroyed) return;
    record_(std::string("ads ") + AdKindName(it->second.kind) + " load");
    // The ad does not count as loaded yet: the flag is set when Deliver reaches a Loaded event for
    // it.
    backend_->Load(*this, ad, it->second.kind);
}

bool Ads::IsLoaded(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it != ads_.end() && !it->second.destroyed && it->second.loaded;
}

void Ads::Show(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end() || it->second.destroyed) return;
    record_(std::string("ads ") + AdKindName(it->second.kind) + " show");
    // Loaded until shown: a shown ad must be loaded again before it can show again.
    it->second.loaded = false;
    backend_->Show(*this, ad, it->second.kind);
}

void Ads::Destroy(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end() || it->second.destroyed) return;
    record_(std::string("ads ") + AdKindName(it->second.kind) + " destroy");
    // The entry stays, marked as destroyed, so the handle still exists until DropSceneAds erases
    // it. Deliver drops events still queued for it, and a second Destroy returns early.
    it->second.destroyed = true;
    it->second.loaded = false;
    it->second.handlers.clear();
    backend_->Destroy(*this, ad);
}

bool Ads::IsDestroyed(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it == ads_.end() || it->second.destroyed;
}

void Ads::Post(AdHandle ad, AdEventType type, std::string message) {
    // Only queues, even when called from inside a back end call, so no handler runs before the
    // next Deliver. The handle is checked there, not here.
    queue_.push_back({ad, type, std::move(message)});
}

AdHandle Ads::Newest(AdKind kind) const {
    // Handles are given out in rising order and the map is sorted by them, so walking backwards
    // meets the newest first. With banners 1 and 4 and 4 destroyed, the result is 1.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
        if (it->second.kind == kind && !it->second.destroyed) return it->first;
    return 0;
}

AdKind Ads::KindOf(AdHandle ad) const {
    auto it = ads_.find(ad);
    // An unknown handle also gives Banner; Exists tells the two cases apart.
    return it == ads_.end() ? AdKind::Banner : it->second.kind;
}

void Ads::Deliver() {
    if (queue_.empty()) return; // most frames: nothing to build
    // Events posted by handlers wait for the next frame's ad step.
    std::deque<Pending> batch;
    // Emptying the queue first also keeps the loop sound: Post may append to queue_ while batch is
    // being walked.
    batch.swap(queue_);
    for (auto& e : batch) {
        // Looked up afresh for each event, since a handler of an earlier one may have destroyed
        // this ad.
        auto it = ads_.find(e.ad);
        if (it == ads_.end() || it->second.destroyed) continue;
        if (watch_) watch_(it->second.kind, e.type, e.message);
        // Set before the handlers run, so a Loaded handler that asks IsLoaded gets true and can
        // call Show at once.
        if (e.type == AdEventType::Loaded) it->second.loaded = true;
        // Copy the handlers: one may create or destroy ads.
        std::vector<AdCallback> handlers;
        auto range = it->second.handlers.equal_range(e.type);
        for (auto h = range.first; h != range.second; ++h)
            handlers.push_back(h->second);
        const AdEvent ev{e.ad, e.message};
        for (auto& h : handlers)
            h(ev);
    }
}

Ads::Carried Ads::carried() const {
    Carried c;
    c.next = next_;
    // Takes every ad not destroyed, whatever its kind, so banners alone remain only once
    // DropSceneAds has run.
    for (const auto& [handle, ad] : ads_)
        if (!ad.destroyed) c.kept.push_back({handle, ad.kind, ad.unitId, ad.loaded});
    for (const auto& e : queue_)
        c.queued.push_back({e.ad, e.type, e.message});
    return c;
}

void Ads::SetCarried(const Carried& state) {
    ads_.clear();
    queue_.clear();
    next_ = state.next;
    for (const auto& k : state.kept) {
        AdState& s = ads_[k.handle];
        s.kind = k.kind;
        s.unitId = k.unitId;
        s.loaded = k.loaded;
        // Keeps new handles clear of the kept ones: with next 3 and a kept handle 5, next_ becomes
        // 6.
        if (k.handle >= next_) next_ = k.handle + 1;
    }
    for (const auto& e : state.queued)
        queue_.push_back({e.ad, e.type, e.message});
}

void Ads::DropSceneAds() {
    for (auto it = ads_.begin(); it != ads_.end();) {
        // Destroyed banners go too, so this is where marked entries are finally removed. next_ is
        // not reset, so a dropped handle is not given to a later ad.
        if (it->second.kind != AdKind::Banner || it->second.destroyed)
            it = ads_.erase(it);
        else
            ++it;
    }
    // Events for ads that ended with the scene go with them.
    std::deque<Pending> keep;
    // Runs after the erasing above, so only events whose ad survived are kept, in their old order.
    for (auto& e : queue_)
        if (ads_.count(e.ad) != 0) keep.push_back(std::move(e));
    queue_.swap(keep);
}

} // namespace platform
