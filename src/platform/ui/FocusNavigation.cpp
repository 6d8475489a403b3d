/*
 * Collects the controls that can take focus by walking the UI hierarchy, and moves a focus among
 * them. The navigator works on the list last handed to Update, so collecting and updating come
 * before moving or activating. It remembers the focused object by reference, not by index, and
 * looks it up again in the current list on each use. Activating and adjusting change no control
 * here: both queue their effect on the engine.
 */
#include "platform/ui/FocusNavigation.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Depth first from the roots in creation order: the order UI is drawn in, so the last
// match is the topmost.
template <class Fn> void ForEachInHierarchy(const Engine& engine, Fn&& fn) {
    VisitUi(engine, MainCameraView(engine),
            [&](GameObject& object, const CanvasRect& rect) { fn(object, rect); });
}

float CentreX(const CanvasRect& r) {
    return r.x + r.w * 0.5f;
}
float CentreY(const CanvasRect& r) {
    return r.y + r.h * 0.5f;
}

} // namespace

std::vector<FocusTarget> CollectFocusTargets(const Engine& engine) {
    std::vector<FocusTarget> out;
    ForEachInHierarchy(engine, [&](const GameObject& object, const CanvasRect& rect) {
        const bool button = Clickable(object);
        // An object that is both clickable and draggable counts as a button, so it is activated
        // and not adjusted.
        const bool slider = !button && Draggable(object);
        if (!button && !slider) return;
        // Written as negations so that a NaN size is rejected too.
        if (!(rect.w > 0.0f) || !(rect.h > 0.0f)) return;
        out.push_back({object.ref(), rect, slider});
    });
    return out;
}

ObjectRef FindShortcutButton(const Engine& engine, std::string_view name) {
    ObjectRef found;
    if (name.empty()) return found;
    ForEachInHierarchy(engine, [&](const GameObject& object, const CanvasRect&) {
        const auto* b = object.GetComponent<Button>();
        // Later matches overwrite earlier ones, which leaves the topmost button.
        if (b != nullptr && b->shortcut == name && Clickable(object)) found = object.ref();
    });
    return found;
}

ObjectRef FindFocusLossButton(const Engine& engine) {
    ObjectRef found;
    ForEachInHierarchy(engine, [&](const GameObject& object, const CanvasRect&) {
        const auto* b = object.GetComponent<Button>();
        // Here the first match in hierarchy order is kept, unlike the shortcut search.
        if (!found && b != nullptr && b->pressOnFocusLoss && Clickable(object))
            found = object.ref();
    });
    return found;
}

void FocusNavigator::Update(std::vector<FocusTarget> targets) {
    // The list is replaced before current() runs, so the old focus is tested against the new
    // targets. Pointers from an earlier current() are invalid after this.
    targets_ = std::move(targets);
    if (current() != nullptr) return;
    focused_ = targets_.empty() ? ObjectRef() : targets_.front().object;
}

const FocusTarget* FocusNavigator::current() const {
    if (!focused_) return nullptr;
    for (const auto& t : targets_)
        if (t.object == focused_) return &t;
    return nullptr;
}

void FocusNavigator::Move(FocusMove move) {
    if (targets_.empty()) return;
    const FocusTarget* from = current();
    // With the ring hidden, a move only reveals it; a focus that is still a target stays where it
    // is.
    if (from == nullptr || !visible_) {
        visible_ = true;
        if (from == nullptr) focused_ = targets_.front().object;
        return;
    }
    const std::size_t count = targets_.size();
    const std::size_t index = static_cast<std::size_t>(from - targets_.data());
    if (move == FocusMove::Next) {
        focused_ = targets_[(index + 1) % count].object;
        return;
    }
    if (move == FocusMove::Previous) {
        // Adding count first keeps the unsigned index from wrapping below zero: index 0 of 3 gives
        // (0 + 3 - 1) % 3 = 2, the last target.
        focused_ = targets_[(index + count - 1) % count].object;
        return;
    }
    const float fx = CentreX(from->rect), fy = CentreY(from->rect);
    float best = std::numeric_limits<float>::infinity();
    ObjectRef choice;
    for (const auto& t : targets_) {
        if (&t == from) continue;
        const float dx = CentreX(t.rect) - fx, dy = CentreY(t.rect) - fy;
        float along = 0.0f, across = 0.0f;
        switch (move) {
        case FocusMove::Up:
            along = -dy, across = dx;
            break;
        case FocusMove::Down:
            along = dy, across = dx;
            break;
        case FocusMove::Left:
            along = -dx, across = dy;
            break;
        default:
            along = dx, across = dy;
            break;
        }
        // Skips targets behind or level with the focus, within half a pixel.
        if (!(along > 0.5f)) continue;
        // Sideways distance costs double: a target 100 along and 40 across scores 180 and loses to
        // one 150 straight ahead.
        const float score = along + 2.0f * std::fabs(across);
        // On equal scores the earlier target in the list wins.
        if (score < best) {
            best = score;
            choice = t.object;
        }
    }
    if (choice) focused_ = choice;
}

bool FocusNavigator::Activate(Engine& engine) {
    const FocusTarget* t = current();
    // Works with the ring hidden and then shows it, whereas Adjust needs it visible already.
    if (t == nullptr || t->slider) return false;
    visible_ = true;
    engine.QueueClick(t->object);
    return true;
}

bool FocusNavigator::Adjust(Engine& engine, int direction) {
    const FocusTarget* t = current();
    if (t == nullptr || !t->slider || !visible_) return false;
    const GameObject* object = t->object.get();
    const auto* s = object != nullptr ? object->GetComponent<Slider>() : nullptr;
    if (s == nullptr) return false;
    // For a range of 0 to 1 the step is 0.1, so direction -1 at value 0.5 queues 0.4.
    const float step = (s->maxValue - s->minValue) / 10.0f;
    engine.QueueSliderValue(t->object, s->value + static_cast<float>(direction) * step);
    return true;
}

} // namespace platform
