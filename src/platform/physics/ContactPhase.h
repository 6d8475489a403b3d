#pragma once
// The frame's contact phase: which collider pairs began to touch.

#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace platform {

class GameObject;

// Two objects whose colliders began to touch; `first` was created before `second`.
struct ContactPair {
    GameObject* first;
    GameObject* second;
};

// The frame's contact phase: which collider pairs began to touch since the last step.
//
// Colliders join when they are added to an object and leave when their object is
// removed, so a step walks only colliders, never the scene. Movers barely move between
// frames, so the list keeps the last step's order along x and an insertion sort brings
// it up to date (sort and sweep). The pairs of a step come out of a linear counting pass
// in creation order, so the diff against the last step's pairs is a merge.
class ContactPhase {
  public:
    // A collider that was just added to a live or still-building object.
    void Add(Collider& collider);
    // Forgets the colliders of objects marked for removal; called at the end of the
    // frame, before those objects are deleted.
    void DropRemoved();
    // Forgets everything, also the last step's pairs (the scene goes).
    void Clear();
    // Makes room for `colliders` colliders and as many pairs, so that steps up to that
    // many allocate nothing.
    void Reserve(std::size_t colliders);

    // Finds the pairs of objects active in hierarchy whose enabled colliders overlap now
    // and did not at the last step, ordered by (earlier object's creation, later
    // object's creation). The list stays valid until the next step; colliders added
    // while it is handled wait for the next step.
    const std::vector<ContactPair>& Step();

    std::size_t colliderCount() const { return entries_.size(); }

  private:
    struct Entry {
        Collider* collider;
        GameObject* object;
        std::uint64_t id;    // the object's, so the list stays in creation order
        std::uint32_t first; // index of the object's first entry: its bucket for pairs
    };
    struct Bounds {
        float minX, minY, maxX, maxY; // the lower corner, then the upper
        float cx, cy, radius;         // a circle's centre and radius
        bool live;                    // on an object active in hierarchy, and enabled
        ColliderShape shape;
    };
    struct Found {
        std::uint32_t bucket; // the earlier object's first entry
        std::uint32_t other;  // the later object's entry
    };
    struct Touching {
        std::uint64_t a, b; // object ids, a < b
    };

    void Refresh();
    void SortAlongX();
    void Sweep();
    void OrderPairs();
    void Diff();

    std::vector<Entry> entries_;     // creation order
    std::vector<Bounds> bounds_;     // parallel to entries_
    std::vector<std::uint32_t> byX_; // entries by minX: the last step's order, brought up to date
    std::size_t known_ = 0;          // entries_[0, known_) are in byX_
    bool changed_ = false;           // colliders came or went since the last step
    bool unordered_ = false;         // one came to an older object: entries_ needs sorting

    std::vector<Found> found_;
    std::vector<std::uint32_t> bucketStart_;
    std::vector<Found> grouped_;
    std::vector<Touching> touching_;           // this step's pairs, in creation order
    std::vector<GameObject*> touchingObjects_; // first, second of each, parallel
    std::vector<Touching> last_;               // the last step's pairs
    std::vector<ContactPair> begins_;
    std::vector<std::uint32_t> remap_;
};

} // namespace platform
