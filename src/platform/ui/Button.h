#pragma once
// The UI button and the handlers its click calls.

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// A click reaches a button only while its object is active in the hierarchy and the
// button is enabled and interactable.
class Button : public Component {
  public:
    bool interactable = true;
    HandlerList onClick;
    std::string shortcut; // optional key name, e.g. "Escape"
    // The front end presses this button when the window or page loses focus, if it is
    // clickable then: a run in progress opens its pause screen this way, and a screen
    // that has such a button is one where the player is steering.
    bool pressOnFocusLoss = false;
    // A click also asks the front end for one of its own screens (e.g. "options"),
    // which the front end takes from Engine::TakeHostRequests after the frame.
    std::string hostRequest;
    // A host service the button is for ("quit"): on a front end that has none (a page
    // cannot close itself) the button's object is hidden as the scene is built.
    std::string needsHost;

    // Handlers added by code run after the scene's, in the order added.
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // What a click does once it has reached the button.
    void Click();

  protected:
    void OnCreate() override;

  private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace platform
