#pragma once
// Focus navigation without a pointer: which button or slider has the keyboard's focus,
// how arrows and Tab move it, and what Enter and a slider's left/right do to it. Every
// front end with keys or a pad drives the same model and draws its ring.

#include "platform/core/Handles.h"
#include "platform/render/DrawList.h"

#include <vector>

namespace platform {

class Engine;
class GameObject;

// A button or slider that can take the focus, where it stands on the canvas.
struct FocusTarget {
    ObjectRef object;
    CanvasRect rect; // canvas pixels, y down
    bool slider = false;
};

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

// Clickable buttons and draggable sliders, in hierarchy order (parent before children,
// siblings in order, roots in creation order), where the shared layout puts them, of
// some size.
std::vector<FocusTarget> CollectFocusTargets(const Engine& engine);

// The clickable button, topmost (last in hierarchy order), whose shortcut is `name`.
ObjectRef FindShortcutButton(const Engine& engine, std::string_view name);

// The clickable button marked to be pressed when the window loses focus, if any: its
// presence says a run is in progress.
ObjectRef FindFocusLossButton(const Engine& engine);

class FocusNavigator {
  public:
    // Takes this frame's targets. The focus stays on its object while that object is
    // still a target; else it goes to the first target of a screen, once the ring is
    // shown, so that a screen opened from the keyboard can be used at once.
    void Update(std::vector<FocusTarget> targets);
    // Moves the focus and shows the ring. Next and Previous follow hierarchy order and
    // wrap; the four directions go to the nearest target whose centre lies that way
    // (distance along the direction, plus twice the distance across it), and stay put
    // when there is none. A first move only shows the ring on the first target.
    void Move(FocusMove move);
    // Enter, Space or the pad's A on the focused target: a button's click, queued for
    // the next frame's input step. False when nothing is focused.
    bool Activate(Engine& engine);
    // Left or right on a focused slider: a tenth of its range, queued for the next
    // frame. False when the focus is not on a slider (the key then navigates).
    bool Adjust(Engine& engine, int direction);

    const FocusTarget* current() const;
    // The ring is shown after a key or pad navigates, and hidden when a pointer is used.
    bool ringVisible() const { return visible_ && current() != nullptr; }
    void HideRing() { visible_ = false; }
    const std::vector<FocusTarget>& targets() const { return targets_; }

  private:
    std::vector<FocusTarget> targets_;
    ObjectRef focused_;
    bool visible_ = false;
};

} // namespace platform
