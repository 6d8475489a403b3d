/*
 * Routes queued clicks, queued slider values and the first touch to buttons and sliders. Dispatch
 * empties both queues, then Pointer lets a full-window ad take the touch or passes it to
 * PointerPhase, which hit-tests a press and remembers the object, the drag and the grab offset for
 * later phases. That state lasts across frames, so a gesture relies on its phases arriving in
 * order. Emptying the touch list is what hides a touch from the game.
 */
#include "platform/ui/UiInput.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Slider.h"

#include <algorithm>

namespace platform {

bool Clickable(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    const auto* b = object.GetComponent<Button>();
    return b != nullptr && b->enabled() && b->interactable;
}

bool Draggable(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    const auto* s = object.GetComponent<Slider>();
    return s != nullptr && s->enabled();
}

UiHit HitTest(const Engine& engine, const CameraView& view, const Vec2& canvas) {
    UiHit hit;
    // The last one drawn is on top, so the last match wins.
    VisitUi(engine, view, [&](GameObject& object, const CanvasRect& rect) {
        if (!Contains(rect, canvas)) return;
        auto* button = object.GetComponent<Button>();
        auto* slider = object.GetComponent<Slider>();
        const bool clickable = button != nullptr && button->enabled() && button->interactable;
        const bool draggable = slider != nullptr && slider->enabled();
        // Objects that answer to neither are passed over, so a label or a disabled button drawn on
        // top does not block what lies beneath.
        if (!clickable && !draggable) return;
        hit = {&object, clickable ? button : nullptr, draggable ? slider : nullptr, rect};
    });
    return hit;
}

// For a rect at x 100, 220 wide and 20 tall, the knob is 20 and the run 200, so canvas x 160 gives
// t = 50 / 200 = 0.25. A rect no wider than it is tall has no run and yields minValue.
float SliderValueAt(const Slider& slider, const CanvasRect& rect, float canvasX) {
    const float knob = std::min(rect.w, rect.h);
    const float run = rect.w - knob;
    const float t =
        run > 0.0f ? std::clamp((canvasX - rect.x - knob * 0.5f) / run, 0.0f, 1.0f) : 0.0f;
    return slider.minValue + t * (slider.maxValue - slider.minValue);
}

// The inverse of SliderValueAt: in that same rect a value a quarter of the way along puts the left
// edge at 150 and the centre at 160. An empty range keeps the knob at the left.
CanvasRect SliderKnob(const Slider& slider, const CanvasRect& rect) {
    const float knob = std::min(rect.w, rect.h);
    const float span = slider.maxValue - slider.minValue;
    const float f =
        span > 0.0f ? std::clamp((slider.value - slider.minValue) / span, 0.0f, 1.0f) : 0.0f;
    return {rect.x + f * (rect.w - knob), rect.y, knob, rect.h};
}

void UiInput::Dispatch(Engine& engine, std::vector<Touch>& touches) {
    // The queue is moved out first, so a click queued by a handler waits for the next Dispatch
    // instead of growing the vector being looped over.
    auto clicks = std::move(clicks_);
    clicks_.clear();
    for (const ObjectRef& ref : clicks) {
        GameObject* obj = ref.get();
        // Checked just before each click, as an earlier handler may have switched this button off.
        if (obj == nullptr || !Clickable(*obj)) continue;
        obj->GetComponent<Button>()->Click();
    }
    // Taken only after the clicks have run, so a slider value queued by a click handler still
    // applies in this step.
    auto sliders = std::move(sliders_);
    sliders_.clear();
    for (const auto& s : sliders) {
        GameObject* obj = s.slider.get();
        if (obj == nullptr || !Draggable(*obj)) continue;
        obj->GetComponent<Slider>()->SetValue(s.value);
    }
    Pointer(engine, touches);
}

void UiInput::DragTo(Engine& engine, const CameraView& view, const Vec2& at) {
    GameObject* obj = pressed_.get();
    // A slider disabled in mid-drag ignores the pointer but stays held, and follows again if
    // enabled before the release.
    if (!dragging_ || obj == nullptr || !Draggable(*obj)) return;
    // The rect as it is now: the slider may have moved with its parent.
    VisitUi(engine, view, [&](GameObject& o, const CanvasRect& rect) {
        if (&o != obj) return;
        auto* slider = o.GetComponent<Slider>();
        slider->SetValue(SliderValueAt(*slider, rect, at.x - grab_));
    });
}

void UiInput::Pointer(Engine& engine, std::vector<Touch>& touches) {
    // A full-window ad covers everything: only its close button answers.
    if (overlay_ != nullptr && overlay_->showing()) {
        // A press held when the ad appears is forgotten, so its release cannot click a button
        // later.
        pressed_ = {};
        dragging_ = false;
        if (!touches.empty()) {
            const Touch& t = touches.front();
            const bool onClose = Contains(AdOverlay::CloseButton(), TouchToCanvas(t.position));
            // Closing needs both the press and the release on the close button; sliding onto it
            // from elsewhere does nothing.
            if (t.phase == TouchPhase::Began) closePressed_ = onClose;
            if (t.phase == TouchPhase::Ended && closePressed_ && onClose)
                overlay_->Close(engine.ads());
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                closePressed_ = false;
        }
        touches.clear();
        return;
    }
    closePressed_ = false;
    if (touches.empty()) return;
    const Touch& touch = touches.front();
    // A key's swipe is the game's alone: no button under its point hears of it.
    if (touch.swipeOnly) return;
    // Worked out now because `touch` refers into the list, which may be cleared below.
    const bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (touch.phase == TouchPhase::Began) ownsTouch_ = false;
    PointerPhase(engine, touch);
    // A touch that begins on a button, a slider or the banner is the UI's from its start to
    // its end: the press that clicks Play does not also move the character a lane.
    if (ownsTouch_) touches.clear();
    // Given up only after the clear above, so the game does not see the final phase of a touch the
    // UI owned.
    if (ends) ownsTouch_ = false;
}

void UiInput::PointerPhase(Engine& engine, const Touch& touch) {
    const Vec2 at = TouchToCanvas(touch.position);
    const bool onBanner =
        overlay_ != nullptr && !overlay_->banners().empty() && Contains(AdOverlay::Banner(), at);
    const CameraView view = MainCameraView(engine);
    switch (touch.phase) {
    case TouchPhase::Began: {
        dragging_ = false;
        pressed_ = {};
        if (onBanner) {
            // The banner owns the touch while pressed_ stays empty, so the release clicks nothing.
            ownsTouch_ = true;
            return;
        }
        const UiHit hit = HitTest(engine, view, at);
        if (hit.object == nullptr) return;
        ownsTouch_ = true;
        pressed_ = hit.object->ref();
        // When an object has both, the clickable button wins and no drag starts.
        if (hit.button == nullptr && hit.slider != nullptr) {
            dragging_ = true;
            // On the knob, the press takes it where it is; on the track, the knob comes
            // to the press.
            const CanvasRect knob = SliderKnob(*hit.slider, hit.rect);
            // Stays 0 for a track press. With a knob from 150 to 170, a press at 165 stores 5, and
            // DragTo subtracts it, so the knob does not jump when the drag starts.
            grab_ = 0.0f;
            if (at.x >= knob.x && at.x < knob.x + knob.w)
                grab_ = at.x - (knob.x + knob.w * 0.5f);
            else
                hit.slider->SetValue(SliderValueAt(*hit.slider, hit.rect, at.x));
        }
        return;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        DragTo(engine, view, at);
        return;
    case TouchPhase::Ended: {
        if (dragging_) DragTo(engine, view, at);
        GameObject* obj = pressed_.get();
        const bool wasDrag = dragging_;
        // Cleared before Click runs, so a handler that asks for pressed() finds nothing held.
        pressed_ = {};
        dragging_ = false;
        if (obj == nullptr || wasDrag || onBanner) return;
        // Tested afresh at the release point: the button may have moved, been covered or been
        // disabled since the press.
        const UiHit hit = HitTest(engine, view, at);
        if (hit.object == obj && hit.button != nullptr) hit.button->Click();
        return;
    }
    case TouchPhase::Canceled:
        pressed_ = {};
        dragging_ = false;
        return;
    }
}

} // namespace platform
