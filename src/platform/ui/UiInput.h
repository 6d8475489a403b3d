#pragma once
// Pointer input for the UI: the hit test of a canvas point against buttons and sliders,
// and the frame's dispatch of presses, releases, drags and scripted clicks.

#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

#include <vector>

namespace platform {

class Button;
class Engine;
class GameObject;
class SimulatedAds;
class Slider;
struct CameraView;
struct Touch;

// Whether a click reaches the button of this object now: the object is active in the
// hierarchy and its button enabled and interactable.
bool Clickable(const GameObject& object);
// Whether a press moves this object's slider now: active in the hierarchy, enabled.
bool Draggable(const GameObject& object);

// What a press at a canvas point reaches: the topmost (last drawn) object under it whose
// button is clickable or whose slider is draggable; nothing when there is none.
struct UiHit {
    GameObject* object = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    CanvasRect rect;
};
UiHit HitTest(const Engine& engine, const CameraView& view, const Vec2& canvas);

// A slider value queued for the next input step.
struct SliderInput {
    ObjectRef slider;
    float value = 0.0f;
};

// The slider value whose knob is centred at canvas x: the knob (a square as tall as the
// rect) is drawn inside the rect, so its centre runs from half a knob in from the left
// edge (minValue) to half a knob in from the right (maxValue).
float SliderValueAt(const Slider& slider, const CanvasRect& rect, float canvasX);
// Where the knob is drawn now.
CanvasRect SliderKnob(const Slider& slider, const CanvasRect& rect);

// Dispatches the UI's input in the frame's input step. Touch 0 (the first touch of the
// snapshot) is the pointer: a press on a button clicks it when released over the same
// button; a press on a slider's track moves the knob there at once, a press on the knob
// takes it where it is (a press alone changes nothing), and either drags it until the
// release. While a
// full-window ad of the overlay is up, its close button takes the presses and the game
// sees no touches; the banner strip keeps presses off the buttons beneath it. A touch that
// begins on a clickable button, a draggable slider or the banner is the UI's until it
// ends, and the game sees none of it; a key's swipe (Touch::swipeOnly) is the game's alone.
class UiInput {
  public:
    // A pointer press and release on a UI object (scripted clicks, keyboard shortcuts),
    // and a slider value, each handled in the next input step.
    void QueueClick(ObjectRef button) { clicks_.push_back(button); }
    void QueueSliderValue(ObjectRef slider, float value) { sliders_.push_back({slider, value}); }
    const std::vector<ObjectRef>& queuedClicks() const { return clicks_; }
    const std::vector<SliderInput>& queuedSliders() const { return sliders_; }

    // The simulated ads whose overlay takes presses first (nullptr: none).
    void SetAdOverlay(SimulatedAds* ads) { overlay_ = ads; }
    SimulatedAds* adOverlay() const { return overlay_; }

    // Drops what is queued and held (the scene goes).
    void Clear() {
        clicks_.clear();
        sliders_.clear();
        pressed_ = {};
        dragging_ = closePressed_ = ownsTouch_ = false;
    }

    // Runs in the input step; may empty `touches` (an ad covers the game).
    void Dispatch(Engine& engine, std::vector<Touch>& touches);

    // The object whose button the pointer holds down (drawn pressed), if any.
    ObjectRef pressed() const { return pressed_; }
    bool closePressed() const { return closePressed_; }

  private:
    void Pointer(Engine& engine, std::vector<Touch>& touches);
    void PointerPhase(Engine& engine, const Touch& touch);
    void DragTo(Engine& engine, const CameraView& view, const Vec2& at);

    std::vector<ObjectRef> clicks_;
    std::vector<SliderInput> sliders_;
    SimulatedAds* overlay_ = nullptr;
    ObjectRef pressed_;
    bool dragging_ = false; // pressed_ is a slider being dragged
    float grab_ = 0.0f;     // the press's distance from the knob's centre, canvas px
    bool closePressed_ = false;
    bool ownsTouch_ = false; // touch 0 began on the UI: the game does not see it
};

} // namespace platform
