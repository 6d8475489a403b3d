/*
 * Turns pointer, key and pad events into at most one touch per engine frame. Events arriving
 * between frames are queued, and BeforeFrame hands over one step per call: pointer phases first,
 * then a resting finger, then the swipes made by keys and pads. Shortcut buttons bypass these
 * queues and are clicked through the engine directly.
 */
#include "frontend/web/WebInput.h"

#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiInput.h"

namespace web {

namespace {

// Queued points stay in canvas pixels with y down and are converted only when handed to the
// engine.
platform::Vec2 Touch(float x, float y) {
    return platform::CanvasToTouch({x, y});
}

} // namespace

void WebInput::PointerDown(float x, float y) {
    // A second press is ignored until the first is released, so phases of two pointers never mix
    // in the queue.
    if (held_) return;
    held_ = true;
    phases_.push_back({platform::TouchPhase::Began, x, y});
}

void WebInput::PointerMove(float x, float y) {
    if (!held_) return;
    // Moves between two frames fold into one: the engine sees where the finger is.
    if (!phases_.empty() && phases_.back().phase == platform::TouchPhase::Moved) {
        phases_.back().x = x;
        phases_.back().y = y;
        return;
    }
    phases_.push_back({platform::TouchPhase::Moved, x, y});
}

void WebInput::PointerUp(float x, float y, bool canceled) {
    // A release without an accepted press is dropped, so no Ended or Canceled is queued without
    // its Began.
    if (!held_) return;
    held_ = false;
    phases_.push_back(
        {canceled ? platform::TouchPhase::Canceled : platform::TouchPhase::Ended, x, y});
}

bool WebInput::KeyDown(platform::Engine& engine, const std::string& code) {
    if (code == "ArrowUp" || code == "KeyW") {
        swipes_.push_back(+1);
        return true;
    }
    if (code == "ArrowDown" || code == "KeyS") {
        swipes_.push_back(-1);
        return true;
    }
    if (code == "Escape") return PressShortcut(engine, "Escape");
    if (code == "KeyP") return PressShortcut(engine, "P");
    return false;
}

void WebInput::Pad(platform::Engine& engine, int pad, bool up, bool down, bool start) {
    // A pad seen for the first time starts with nothing pressed, so a direction already held then
    // counts as a push. The reference lets the last line store this frame's state for the next
    // comparison.
    PadState& was = pads_[pad];
    if (up && !was.up) swipes_.push_back(+1);
    if (down && !was.down) swipes_.push_back(-1);
    if (start && !was.start) PressShortcut(engine, "Escape");
    was = {up, down, start};
}

void WebInput::BeforeFrame(platform::Engine& engine) {
    if (!phases_.empty()) {
        const Phase p = phases_.front();
        phases_.pop_front();
        lastX_ = p.x;
        lastY_ = p.y;
        touching_ =
            p.phase == platform::TouchPhase::Began || p.phase == platform::TouchPhase::Moved;
        engine.SetTouches({{p.phase, Touch(p.x, p.y)}});
        // The pointer takes touch 0 over from a key swipe that has only begun; forgetting its end
        // keeps that from arriving after the finger's phases.
        swipeEnding_ = 0;
        return;
    }
    // A held finger must be reported every frame; queued swipes wait until it lifts.
    if (touching_) {
        engine.SetTouches({{platform::TouchPhase::Stationary, Touch(lastX_, lastY_)}});
        return;
    }
    // A key's swipe: touch 0 begins at the centre, then ends 40 px away the next frame.
    const float cx = platform::kCanvasWidth / 2, cy = platform::kCanvasHeight / 2;
    // For +1 the touch ends at y 360 - 40 = 320, which is upward because y runs down.
    if (swipeEnding_ != 0) {
        engine.SetTouches({{platform::TouchPhase::Ended,
                            Touch(cx, cy - static_cast<float>(swipeEnding_) * kSwipeDistance)}});
        swipeEnding_ = 0;
        return;
    }
    if (!swipes_.empty()) {
        // The direction is remembered here for the next call, so each swipe takes two frames and
        // the following one begins on the third.
        swipeEnding_ = swipes_.front();
        swipes_.pop_front();
        engine.SetTouches({{platform::TouchPhase::Began, Touch(cx, cy)}});
        return;
    }
    engine.SetTouches({});
}

namespace {

// Queues a click on every clickable button of the scene that `want` picks, or only on
// the first one; true when there was one.
template <class Want> bool Press(platform::Engine& engine, bool all, Want want) {
    // Buttons are tried in the order of the engine's object list, and one that is not clickable is
    // passed over even if it matches, so a later match can still be pressed.
    bool pressed = false;
    for (const auto& object : engine.objects()) {
        const auto* button = object->GetComponent<platform::Button>();
        if (button == nullptr || !want(*button) || !platform::Clickable(*object)) continue;
        engine.QueueClick(object->ref());
        pressed = true;
        if (!all) break;
    }
    return pressed;
}

} // namespace

bool PressShortcut(platform::Engine& engine, const std::string& key) {
    return Press(engine, false, [&key](const platform::Button& b) { return b.shortcut == key; });
}

bool PressOnFocusLoss(platform::Engine& engine) {
    return Press(engine, true, [](const platform::Button& b) { return b.pressOnFocusLoss; });
}

} // namespace web
