/*
 * Turns mouse, finger, key and pad input into the one touch the engine reads in a frame, or into
 * focus moves and queued button clicks. Pointer handlers queue phases and swipe actions queue
 * directions; BeforeFrame then hands over one step of them before the engine's frame. Mouse and
 * finger share held_, so whichever comes down first keeps the touch until it is released or
 * cancelled. The focus targets are refreshed when the picture is built, and later actions work on
 * those.
 */
#include "frontend/common/FrontendInput.h"

#include "platform/core/GameObject.h"
#include "platform/render/SpriteBank.h"
#include "platform/ui/Layout.h"

#include <algorithm>

namespace frontend {

namespace {

constexpr float kCentreX = platform::kCanvasWidth * 0.5f;
constexpr float kCentreY = platform::kCanvasHeight * 0.5f;
constexpr int kStickThreshold = 16384; // half way out
constexpr int kStickRelease = 8192;
constexpr float kRingWidth = 4.0f;

bool IsSwipe(Action a) {
    return a == Action::SwipeUp || a == Action::SwipeDown;
}
bool IsFocusMove(Action a) {
    return a == Action::FocusUp || a == Action::FocusDown || a == Action::FocusLeft ||
           a == Action::FocusRight || a == Action::FocusNext || a == Action::FocusPrevious;
}

platform::Touch TouchAt(platform::TouchPhase phase, float x, float y, bool swipeOnly = false) {
    // The touch snapshot counts y upwards, as the scenario runner's touches do.
    return {phase, platform::CanvasToTouch({x, y}), swipeOnly};
}

} // namespace

void FrontendInput::Push(platform::TouchPhase phase, float x, float y) {
    // Moves between two frames add up to one: only the newest position counts.
    if (phase == platform::TouchPhase::Moved && !phases_.empty() &&
        phases_.back().phase == platform::TouchPhase::Moved) {
        phases_.back().x = x, phases_.back().y = y;
        return;
    }
    // Began and Ended are never merged, so a tap that starts and finishes between two frames still
    // reaches the engine, as two phases over two frames.
    phases_.push_back({phase, x, y});
}

void FrontendInput::PointerDown(float x, float y) {
    if (held_) return;
    held_ = true;
    fingerHeld_ = false;
    focus_.HideRing();
    Push(platform::TouchPhase::Began, x, y);
}

void FrontendInput::PointerMove(float x, float y) {
    if (!held_ || fingerHeld_) return;
    Push(platform::TouchPhase::Moved, x, y);
}

void FrontendInput::PointerUp(float x, float y) {
    if (!held_ || fingerHeld_) return;
    held_ = false;
    Push(platform::TouchPhase::Ended, x, y);
}

void FrontendInput::FingerDown(std::int64_t finger, float x, float y) {
    if (held_) return;
    held_ = true;
    fingerHeld_ = true;
    finger_ = finger;
    focus_.HideRing();
    Push(platform::TouchPhase::Began, x, y);
}

void FrontendInput::FingerMove(std::int64_t finger, float x, float y) {
    // Only the finger stored by FingerDown moves or ends the touch; further fingers are ignored,
    // and so is a touch the mouse holds.
    if (!held_ || !fingerHeld_ || finger != finger_) return;
    Push(platform::TouchPhase::Moved, x, y);
}

void FrontendInput::FingerUp(std::int64_t finger, float x, float y) {
    if (!held_ || !fingerHeld_ || finger != finger_) return;
    held_ = false;
    fingerHeld_ = false;
    Push(platform::TouchPhase::Ended, x, y);
}

// Releases the touch whichever device holds it. Canceled is queued behind the phases already
// waiting, so the engine sees those first.
void FrontendInput::CancelPointer(platform::Engine&) {
    if (!held_) return;
    held_ = false;
    fingerHeld_ = false;
    Push(platform::TouchPhase::Canceled, lastX_, lastY_);
}

// Picks one of several candidate actions, which must not be empty. The first pass looks for the
// wanted kind: {SwipeUp, FocusUp} gives SwipeUp when steering with the ring hidden, FocusUp
// otherwise. The second takes the first action that is not of the unwanted kind, so {FocusUp,
// Activate} gives Activate when steering. If all are unwanted, the first one is used.
Action FrontendInput::Choose(const platform::Engine& engine,
                             const std::vector<Action>& actions) const {
    if (actions.size() == 1) return actions.front();
    // A run (a button is marked to pause it), or a screen with nothing to focus (the
    // tutorial), is steered; elsewhere the ring moves, and once shown it keeps the keys.
    const bool steering =
        static_cast<bool>(platform::FindFocusLossButton(engine)) || focus_.targets().empty();
    const bool wantSwipe = steering && !focus_.ringVisible();
    for (Action a : actions)
        if (wantSwipe ? IsSwipe(a) : IsFocusMove(a)) return a;
    for (Action a : actions)
        if (!(wantSwipe ? IsFocusMove(a) : IsSwipe(a))) return a;
    return actions.front();
}

void FrontendInput::OnAction(platform::Engine& engine, Action action) {
    switch (action) {
    case Action::SwipeUp:
    case Action::SwipeDown:
        // A finger or the mouse holding touch 0 owns it; the key waits for nobody.
        if (held_) return;
        focus_.HideRing();
        swipes_.push_back(action == Action::SwipeUp ? +1 : -1);
        return;
    case Action::Back:
        PressShortcut(engine, "Escape");
        return;
    case Action::Activate:
        focus_.Activate(engine);
        return;
    case Action::FocusNext:
        focus_.Move(platform::FocusMove::Next);
        return;
    case Action::FocusPrevious:
        focus_.Move(platform::FocusMove::Previous);
        return;
    case Action::FocusUp:
        focus_.Move(platform::FocusMove::Up);
        return;
    case Action::FocusDown:
        focus_.Move(platform::FocusMove::Down);
        return;
    case Action::FocusLeft:
        // The focused control gets the first try; the focus moves sideways only when Adjust
        // returns false.
        if (!focus_.Adjust(engine, -1)) focus_.Move(platform::FocusMove::Left);
        return;
    case Action::FocusRight:
        if (!focus_.Adjust(engine, +1)) focus_.Move(platform::FocusMove::Right);
        return;
    default:
        return;
    }
}

// The click is queued on the engine, not run here. False means no button was found for the key,
// and nothing has happened.
bool FrontendInput::PressShortcut(platform::Engine& engine, const std::string& key) {
    const platform::ObjectRef button = platform::FindShortcutButton(engine, key);
    if (!button) return false;
    engine.QueueClick(button);
    return true;
}

// Reports a push once and re-arms only when the stick is back inside 8192, so a value wavering
// around 16384 gives one event. Readings of -17000, -12000, -20000 give "leftstick-up" and then
// two empty strings; 3000 re-arms it. A jump straight from up to down reports nothing until the
// stick has been read near the centre.
std::string FrontendInput::StickEdge(std::int32_t pad, std::int16_t value) {
    int& state = stick_[pad];
    const int v = value;
    if (state == 0 && v <= -kStickThreshold) {
        state = -1;
        return "leftstick-up"; // the y axis grows downwards (SDL and the Gamepad API alike)
    }
    if (state == 0 && v >= kStickThreshold) {
        state = +1;
        return "leftstick-down";
    }
    if (state != 0 && v > -kStickRelease && v < kStickRelease) state = 0;
    return {};
}

// Sets one touch snapshot a frame, in this order: the end of a swipe already begun, a queued
// pointer phase, a held pointer standing still, a new swipe, no touch. The swipe's end comes first
// because its Began has already been delivered. Each swipe takes two frames, so three queued
// swipes need six when no pointer comes between them.
void FrontendInput::BeforeFrame(platform::Engine& engine) {
    using platform::TouchPhase;
    if (swipeEnding_ != 0) {
        // Canvas y grows downwards, so an up swipe (+1) ends kSwipeDistance above the centre at a
        // smaller y, and a down swipe (-1) the same distance below.
        const float endY = kCentreY - static_cast<float>(swipeEnding_) * kSwipeDistance;
        engine.SetTouches({TouchAt(TouchPhase::Ended, kCentreX, endY, true)});
        swipeEnding_ = 0;
        return;
    }
    if (!phases_.empty()) {
        const PointerPhase p = phases_.front();
        phases_.pop_front();
        // Kept for the frames in which the touch is held but no new phase has come.
        lastX_ = p.x, lastY_ = p.y;
        // The engine's input step hit-tests touch 0 against the UI (presses, releases,
        // slider drags), as it does for every front end.
        engine.SetTouches({TouchAt(p.phase, p.x, p.y)});
        return;
    }
    if (held_) {
        engine.SetTouches({TouchAt(TouchPhase::Stationary, lastX_, lastY_)});
        return;
    }
    if (!swipes_.empty()) {
        swipeEnding_ = swipes_.front();
        swipes_.pop_front();
        engine.SetTouches({TouchAt(TouchPhase::Began, kCentreX, kCentreY, true)});
        return;
    }
    engine.SetTouches({});
}

void FrontendInput::RefreshFocus(const platform::Engine& engine) {
    focus_.Update(platform::CollectFocusTargets(engine));
}

void FrontendInput::AppendFocusRing(const platform::Engine& engine,
                                    const platform::SpriteBank& sprites, platform::DrawList& list,
                                    bool covered) {
    // Done even when the ring stays hidden, since Choose and OnAction need current targets.
    RefreshFocus(engine);
    if (covered || !focus_.ringVisible()) return;
    const int white = sprites.white();
    if (white < 0) return;
    const platform::CanvasRect r = focus_.current()->rect;
    const float g = kRingWidth; // the ring sits just outside the target
    // The top and bottom strips run 4 past each end to fill the corners; the side strips cover
    // only the target's height. A target of 100 by 40 gets two strips of 108 by 4 and two of 4 by
    // 40.
    const platform::CanvasRect sides[4] = {{r.x - g, r.y - g, r.w + 2 * g, g},
                                           {r.x - g, r.y + r.h, r.w + 2 * g, g},
                                           {r.x - g, r.y, g, r.h},
                                           {r.x + r.w, r.y, g, r.h}};
    for (const auto& side : sides) {
        platform::DrawItem item;
        item.sprite = white;
        item.dest = side;
        item.tint = {1.0f, 0.85f, 0.2f, 1.0f};
        list.items.push_back(item);
    }
}

} // namespace frontend
