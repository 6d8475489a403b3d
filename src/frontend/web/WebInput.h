#pragma once
// The page's input as the engine sees it: the first finger or the mouse's left button is
// touch 0, one phase a frame; keys make the swipes of their direction and press the
// buttons whose shortcut names them.

#include "platform/core/Engine.h"

#include <deque>
#include <map>
#include <string>

namespace web {

class WebInput {
  public:
    static constexpr float kSwipeDistance = 40.0f;

    // Pointer phases at canvas pixels, y down (the page's own direction).
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y, bool canceled = false);
    bool pointerHeld() const { return held_; }

    // A key by its DOM `code` ("ArrowUp", "KeyW", "Escape"); true when it did something,
    // so the page keeps the browser from acting on it too.
    bool KeyDown(platform::Engine& engine, const std::string& code);

    // A pad's state this frame (the Gamepad API's standard mapping): the d-pad or the
    // left stick pushed half way swipes once per push, Start presses the "Escape" button.
    void Pad(platform::Engine& engine, int pad, bool up, bool down, bool start);

    // The frame's touches, set just before the engine frame.
    void BeforeFrame(platform::Engine& engine);

  private:
    struct Phase {
        platform::TouchPhase phase;
        float x, y;
    };
    std::deque<Phase> phases_;
    bool held_ = false;     // the pointer holds touch 0
    bool touching_ = false; // touch 0 is down in the engine
    float lastX_ = 0.0f, lastY_ = 0.0f;
    std::deque<int> swipes_; // +1 up, -1 down
    struct PadState {
        bool up = false, down = false, start = false;
    };
    std::map<int, PadState> pads_;
    int swipeEnding_ = 0;
};

// Presses the clickable button of the active scene whose `shortcut` is `key` ("Escape",
// "P"); false when there is none.
bool PressShortcut(platform::Engine& engine, const std::string& key);

// Presses the clickable buttons marked to be pressed when the page loses focus (a run in
// progress opens its pause screen); true when there was one.
bool PressOnFocusLoss(platform::Engine& engine);

} // namespace web
