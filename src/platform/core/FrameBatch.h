#pragma once
// Frame steps handed over in batches: the kinds of component that many objects carry
// (a scrolling level's movers) step in one tight loop instead of one call each.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class FrameBatch;
// A kind's batch step: runs the frame step of every entry of the batch, in its order.
using FrameBatchStep = void (*)(const FrameBatch& batch);

// One entry of the frame's stepping list: a component that may have a frame step, and
// where it sits in the stepping order (its object's creation, then its place there).
struct FrameStepEntry {
    Component* component;
    GameObject* object;
    FrameBatchStep batch; // its kind's batch step, or null: one frame step call each
    std::uint32_t index;  // the component's place on the object
};

// Whether the frame steps an entry when its turn comes: its component started and is
// enabled and its object is active in hierarchy. A batch step asks this of each entry
// just before stepping it, as the frame itself does, since the steps before it in the
// same frame may have switched it off.
inline bool FrameStepDue(const FrameStepEntry& e) {
    return e.component->started() && e.component->enabled() && e.object->activeInHierarchy();
}

// A run of consecutive entries of the stepping list that share one batch step (kinds
// may share one: their components then derive from one base the step knows). The list
// may grow under a step (a step may spawn), so the batch reads its entries through the
// list, never through a pointer kept from before.
class FrameBatch {
  public:
    FrameBatch(Engine& engine, const std::vector<FrameStepEntry>& list, std::size_t begin,
               std::size_t end)
        : engine_(&engine), list_(&list), begin_(begin), count_(end - begin) {}

    Engine& engine() const { return *engine_; }
    std::size_t size() const { return count_; }
    const FrameStepEntry& operator[](std::size_t k) const { return (*list_)[begin_ + k]; }

  private:
    Engine* engine_;
    const std::vector<FrameStepEntry>* list_;
    std::size_t begin_;
    std::size_t count_;
};

} // namespace platform
