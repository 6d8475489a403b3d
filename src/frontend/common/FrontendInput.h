#pragma once
// A front end's input as the engine sees it: the mouse's left button or the first finger
// is touch 0 (its press and release a click through the shared hit test), keys and pads
// make swipes, press shortcut buttons and move the focus ring. Knows nothing of SDL or
// the browser: the desktop and the page feed it their events by the same names, and
// tests drive it directly.

#include "frontend/common/FrontendSettings.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/FocusNavigation.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace platform {
class SpriteBank;
}

namespace frontend {

class FrontendInput {
  public:
    static constexpr float kSwipeDistance = 40.0f;

    void SetSettings(const FrontendSettings* settings) { settings_ = settings; }

    // Pointer events at canvas pixels (y down, as the window counts).
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    // Fingers: the first one down holds touch 0 until it lifts; others are ignored.
    void FingerDown(std::int64_t finger, float x, float y);
    void FingerMove(std::int64_t finger, float x, float y);
    void FingerUp(std::int64_t finger, float x, float y);
    // The window went away with a pointer held: its touch is cancelled.
    void CancelPointer(platform::Engine& engine);
    bool pointerHeld() const { return held_; }

    // Of the actions one key is bound to, the one this screen wants: in a run (a
    // button is marked to pause it), a swipe before a move of the focus ring, unless the
    // ring is already shown; elsewhere the ring's move first.
    Action Choose(const platform::Engine& engine, const std::vector<Action>& actions) const;
    void OnAction(platform::Engine& engine, Action action);
    // A key bound to nothing presses the clickable button whose shortcut names it.
    bool PressShortcut(platform::Engine& engine, const std::string& key);
    // The left stick's vertical axis: "leftstick-up" or "leftstick-down" as it crosses
    // half way out, once per push; "" otherwise.
    std::string StickEdge(std::int32_t pad, std::int16_t value);

    // Sets the frame's touches and clicks, just before the engine frame: one pointer
    // phase per frame, else a key swipe (began now, ended the next frame 40 px away). A key
    // swipe's touches are marked swipe-only: they never press the button under them.
    void BeforeFrame(platform::Engine& engine);
    // Whether input waits for coming frames (pointer phases, a key swipe begun or queued).
    bool busy() const { return !phases_.empty() || !swipes_.empty() || swipeEnding_ != 0; }

    // Updates the focus targets of the screen and appends the ring to `list` when it is
    // shown (not while `covered` by the front end's own overlays).
    void AppendFocusRing(const platform::Engine& engine, const platform::SpriteBank& sprites,
                         platform::DrawList& list, bool covered);
    platform::FocusNavigator& focus() { return focus_; }
    // The focus targets of the screen as it stands (drawing a frame does it too).
    void RefreshFocus(const platform::Engine& engine);

  private:
    struct PointerPhase {
        platform::TouchPhase phase;
        float x, y; // canvas, y down
    };
    void Push(platform::TouchPhase phase, float x, float y);

    const FrontendSettings* settings_ = nullptr;
    std::deque<PointerPhase> phases_;
    bool held_ = false;
    bool fingerHeld_ = false;
    std::int64_t finger_ = 0;
    float lastX_ = 0.0f, lastY_ = 0.0f;

    std::deque<int> swipes_; // +1 up, -1 down
    int swipeEnding_ = 0;    // a key swipe that began last frame
    std::map<std::int32_t, int> stick_;

    platform::FocusNavigator focus_;
};

} // namespace frontend
