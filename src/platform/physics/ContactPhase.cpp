/*
 * Keeps colliders in creation order with a parallel array of bounds, and reports the object pairs
 * that overlap now but did not at the last step. Step runs its passes in a fixed order, each using
 * what came before: Refresh writes bounds, SortAlongX orders indices by them, Sweep finds
 * overlaps, OrderPairs sorts and merges them, and Diff compares them with the last step. Entries
 * hold raw pointers, so DropRemoved must run before the marked objects are deleted.
 */
#include "platform/physics/ContactPhase.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"

#include <algorithm>
#include <numeric>

namespace platform {

namespace {
// Above this many newcomers at once (a scene load), one full sort beats sliding each in.
constexpr std::size_t kFullSortAbove = 32;
// Below this many pairs, sorting them in place beats a counting pass over all entries.
constexpr std::size_t kCountAbove = 32;
} // namespace

void ContactPhase::Add(Collider& collider) {
    GameObject& object = collider.gameObject();
    // An equal id is a further collider of the newest object and keeps the order. The flag stays
    // set until Step sorts the list or Clear empties it.
    if (!entries_.empty() && object.id() < entries_.back().id) unordered_ = true;
    entries_.push_back({&collider, &object, object.id(), 0});
    bounds_.push_back({0, 0, 0, 0, 0, 0, 0, false, collider.shape()});
    changed_ = true;
}

void ContactPhase::DropRemoved() {
    const auto gone = [](const Entry& e) { return e.object->markedForRemoval(); };
    if (std::none_of(entries_.begin(), entries_.end(), gone)) return;
    // Maps old index to new, UINT32_MAX for a dropped entry. With A, B, C and B gone it holds 0,
    // UINT32_MAX, 1, so a byX_ of 2, 1, 0 turns into 1, 0 and keeps its sorted order.
    remap_.assign(entries_.size(), UINT32_MAX);
    std::size_t kept = 0;
    std::size_t keptKnown = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (gone(entries_[i])) continue;
        remap_[i] = static_cast<std::uint32_t>(kept);
        entries_[kept] = entries_[i];
        bounds_[kept] = bounds_[i];
        ++kept;
        // Entries added since the last step are not in byX_ yet; counted as known, they would
        // never be appended by SortAlongX.
        if (i < known_) ++keptKnown;
    }
    entries_.resize(kept);
    bounds_.resize(kept);
    std::size_t out = 0;
    for (const std::uint32_t i : byX_)
        if (remap_[i] != UINT32_MAX) byX_[out++] = remap_[i];
    byX_.resize(out);
    known_ = keptKnown;
    changed_ = true;
}

void ContactPhase::Clear() {
    entries_.clear();
    bounds_.clear();
    byX_.clear();
    known_ = 0;
    changed_ = false;
    unordered_ = false;
    last_.clear();
}

void ContactPhase::Reserve(std::size_t colliders) {
    entries_.reserve(colliders);
    bounds_.reserve(colliders);
    byX_.reserve(colliders);
    remap_.reserve(colliders);
    bucketStart_.reserve(colliders + 1);
    found_.reserve(colliders);
    grouped_.reserve(colliders);
    touching_.reserve(colliders);
    touchingObjects_.reserve(2 * colliders);
    last_.reserve(colliders);
    begins_.reserve(colliders);
}

const std::vector<ContactPair>& ContactPhase::Step() {
    if (unordered_) {
        // A collider came to an object older than the newest one (tools and tests add
        // components to live objects): put the list back in creation order, once.
        remap_.resize(entries_.size());
        // Here remap_ runs the other way, from new position to old index. Ties go by index because
        // std::sort is not stable, so colliders of one object stay in the order they were added.
        std::iota(remap_.begin(), remap_.end(), 0u);
        std::sort(remap_.begin(), remap_.end(), [this](std::uint32_t a, std::uint32_t b) {
            return entries_[a].id != entries_[b].id ? entries_[a].id < entries_[b].id : a < b;
        });
        std::vector<Entry> entries;
        std::vector<Bounds> bounds;
        entries.reserve(entries_.size());
        bounds.reserve(bounds_.size());
        for (const std::uint32_t i : remap_) {
            entries.push_back(entries_[i]);
            bounds.push_back(bounds_[i]);
        }
        entries_ = std::move(entries);
        bounds_ = std::move(bounds);
        // Its indices name the old positions, so it is dropped; with known_ at 0, SortAlongX
        // appends the whole list afresh.
        byX_.clear();
        known_ = 0;
        unordered_ = false;
    }
    if (changed_) {
        // Relies on colliders of one object lying side by side. Objects with ids 5, 5, 9 get first
        // 0, 0, 2, so both colliders of object 5 share bucket 0.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            entries_[i].first = i > 0 && entries_[i].object == entries_[i - 1].object
                                    ? entries_[i - 1].first
                                    : static_cast<std::uint32_t>(i);
        changed_ = false;
    }
    Refresh();
    SortAlongX();
    Sweep();
    OrderPairs();
    Diff();
    return begins_;
}

namespace {

// A collider's bounds around a world position: both shapes as a centre offset and half
// extents; a circle also keeps its centre and radius.
template <class B> inline void Place(B& b, const Collider& collider, float px, float py) {
    // B is deduced because Bounds is a private type of ContactPhase, which a free function cannot
    // name.
    float ox, oy, hx, hy;
    const bool circle = b.shape == ColliderShape::Circle;
    if (!circle) {
        const auto& box = static_cast<const BoxCollider&>(collider);
        ox = box.offset.x;
        oy = box.offset.y;
        hx = box.size.x * 0.5f;
        hy = box.size.y * 0.5f;
    } else {
        const auto& c = static_cast<const CircleCollider&>(collider);
        ox = c.offset.x;
        oy = c.offset.y;
        hx = hy = c.radius;
    }
    // A box 2 wide with offset 0.5 on an object at x = 3 has its centre at 3.5 and spans 2.5 to
    // 4.5.
    const float cx = px + ox;
    const float cy = py + oy;
    b.minX = cx - hx;
    b.minY = cy - hy;
    b.maxX = cx + hx;
    b.maxY = cy + hy;
    if (circle) {
        b.cx = cx;
        b.cy = cy;
        b.radius = hx;
    }
}

// Out of the loop: few colliders sit under a parent (the movers are roots).
template <class B>
[[gnu::noinline]] void PlaceUnderParents(B& b, const Collider& collider, const GameObject& object) {
    const Vec3 p = object.position();
    Place(b, collider, p.x, p.y);
}

} // namespace

void ContactPhase::Refresh() {
    // Plain pointers: the bounds written here cannot move the lists under the loop.
    const Entry* const entries = entries_.data();
    Bounds* const bounds = bounds_.data();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        Bounds& b = bounds[i];
        const GameObject& object = *e.object;
        b.live = e.collider->enabled() && object.activeInHierarchy();
        // A collider that takes no part keeps its old bounds: they only steer the sort.
        if (!b.live) continue;
        if (object.parent() == nullptr)
            Place(b, *e.collider, object.localPosition().x, object.localPosition().y);
        else
            PlaceUnderParents(b, *e.collider, object);
    }
}

void ContactPhase::SortAlongX() {
    const std::size_t fresh = entries_.size() - known_;
    for (std::size_t i = known_; i < entries_.size(); ++i)
        byX_.push_back(static_cast<std::uint32_t>(i));
    known_ = entries_.size();
    const Bounds* const bounds = bounds_.data();
    const auto minX = [bounds](std::uint32_t i) { return bounds[i].minX; };
    if (fresh > kFullSortAbove) {
        std::sort(byX_.begin(), byX_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return minX(a) < minX(b); });
        return;
    }
    // Nearly sorted input costs about one comparison an entry. The strict test leaves equal keys
    // in their last order, and colliders that are not live are sorted too.
    for (std::size_t k = 1; k < byX_.size(); ++k) {
        const std::uint32_t moving = byX_[k];
        const float key = minX(moving);
        std::size_t j = k;
        for (; j > 0 && key < minX(byX_[j - 1]); --j)
            byX_[j] = byX_[j - 1];
        byX_[j] = moving;
    }
}

void ContactPhase::Sweep() {
    found_.clear();
    const std::uint32_t* const byX = byX_.data();
    const Bounds* const bounds = bounds_.data();
    const std::size_t n = byX_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t ia = byX[k];
        const Bounds& a = bounds[ia];
        if (!a.live) continue;
        for (std::size_t m = k + 1; m < n; ++m) {
            const std::uint32_t ib = byX[m];
            const Bounds& b = bounds[ib];
            // byX is sorted by minX, so once b starts at or past a's right edge, nothing later can
            // overlap a. A box spanning 0 to 1 and one starting at 1 therefore do not touch.
            if (!(b.minX < a.maxX)) break;
            if (!(a.minY < b.maxY && b.minY < a.maxY && a.minX < b.maxX) || !b.live) continue;
            if (entries_[ia].object == entries_[ib].object) continue;
            bool touching = true;
            const bool aCircle = a.shape == ColliderShape::Circle;
            const bool bCircle = b.shape == ColliderShape::Circle;
            if (aCircle && bCircle) {
                const float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.radius + b.radius;
                // Squared distances avoid a square root, and the strict test leaves out circles
                // that only meet: radii of 0.5 with centres 1 apart give 1 < 1, no contact.
                touching = dx * dx + dy * dy < r * r;
            } else if (aCircle || bCircle) {
                const Bounds& c = aCircle ? a : b;
                const Bounds& box = aCircle ? b : a;
                // The clamp gives the box point nearest the circle's centre. For a box from 0 to 1
                // on both axes and a radius of 0.5, a centre at (1.4, 1.4) is nearest to (1, 1),
                // and 0.32 is not below 0.25: no contact, although the bounds overlap.
                const float nx = std::clamp(c.cx, box.minX, box.maxX);
                const float ny = std::clamp(c.cy, box.minY, box.maxY);
                const float dx = c.cx - nx, dy = c.cy - ny;
                touching = dx * dx + dy * dy < c.radius * c.radius;
            }
            if (!touching) continue;
            // The bucket is the earlier object's first entry, whichever of its colliders touched,
            // so its pairs group together; other stays the later collider's own entry.
            const bool aFirst = entries_[ia].id < entries_[ib].id;
            found_.push_back(aFirst ? Found{entries_[ia].first, ib}
                                    : Found{entries_[ib].first, ia});
        }
    }
}

void ContactPhase::OrderPairs() {
    // Creation order of (earlier, later) object: entries_ is in creation order, so the
    // earlier object's bucket orders the pairs, the later object's id breaks ties.
    const auto before = [this](const Found& x, const Found& y) {
        return x.bucket != y.bucket ? x.bucket < y.bucket
                                    : entries_[x.other].id < entries_[y.other].id;
    };
    const auto insertionSort = [&](Found* begin, Found* end) {
        for (Found* k = begin + 1; k < end; ++k) {
            const Found moving = *k;
            Found* j = k;
            for (; j > begin && before(moving, *(j - 1)); --j)
                *j = *(j - 1);
            *j = moving;
        }
    };
    if (found_.size() <= kCountAbove) {
        if (!found_.empty()) insertionSort(found_.data(), found_.data() + found_.size());
    } else {
        // Counting pass by bucket, then each (small) bucket sorted by the later object.
        bucketStart_.assign(entries_.size() + 1, 0);
        // Counts sit one slot up so that the running sum yields starts. Three entries with pairs
        // in buckets 0, 2, 2 count to 0, 1, 0, 2 and sum to 0, 1, 1, 3; placing the pairs then
        // moves the three starts to their buckets' ends, 1, 1, 3.
        for (const Found& f : found_)
            ++bucketStart_[f.bucket + 1];
        for (std::size_t i = 1; i < bucketStart_.size(); ++i)
            bucketStart_[i] += bucketStart_[i - 1];
        grouped_.resize(found_.size());
        for (const Found& f : found_)
            grouped_[bucketStart_[f.bucket]++] = f;
        // bucketStart_[b] now holds the end of bucket b, the start of bucket b + 1.
        std::size_t begin = 0;
        for (std::size_t i = 0; i < entries_.size() && begin < grouped_.size(); ++i) {
            const std::size_t end = bucketStart_[i];
            if (end - begin > 1) insertionSort(grouped_.data() + begin, grouped_.data() + end);
            begin = std::max(begin, end);
        }
        found_.swap(grouped_);
    }
    // Two colliders of one object touching the same other object make one pair.
    touching_.clear();
    touchingObjects_.clear();
    for (const Found& f : found_) {
        const Touching t{entries_[f.bucket].id, entries_[f.other].id};
        // Sorting put repeats next to each other, so comparing with the last pair kept is enough.
        if (!touching_.empty() && touching_.back().a == t.a && touching_.back().b == t.b) continue;
        touching_.push_back(t);
        touchingObjects_.push_back(entries_[f.bucket].object);
        touchingObjects_.push_back(entries_[f.other].object);
    }
}

void ContactPhase::Diff() {
    begins_.clear();
    std::size_t old = 0;
    for (std::size_t i = 0; i < touching_.size(); ++i) {
        const Touching& t = touching_[i];
        // Both lists are sorted by (a, b), so old only moves forward. With 1-2 and 3-4 before and
        // 1-2, 2-5, 3-4 now, only 2-5 is new.
        while (old < last_.size() &&
               (last_[old].a < t.a || (last_[old].a == t.a && last_[old].b < t.b)))
            ++old;
        const bool wasTouching = old < last_.size() && last_[old].a == t.a && last_[old].b == t.b;
        if (!wasTouching) begins_.push_back({touchingObjects_[2 * i], touchingObjects_[2 * i + 1]});
    }
    // This step's pairs become the next comparison. A pair whose contact ends, also by disabling a
    // collider, is absent from it and is reported again at its next overlap.
    last_.swap(touching_);
}

} // namespace platform
