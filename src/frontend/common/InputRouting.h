#pragma once
// Where a key, a pad button or a press goes, written once for every front end: to the
// options screen while it is open, to a full-window ad's close button, to the front end's
// own actions (options, full screen, screenshot), else through the bindings to the shared
// input (a swipe, the focus ring, a shortcut button). A front end only names its keys and
// buttons and does what its host alone can do (InputHost).

#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/OptionsScreen.h"

#include <string>
#include <vector>

namespace platform {
class Engine;
class SimulatedAds;
} // namespace platform

namespace frontend {

// A key's name as the bindings write it: the modifiers held, in this order, before the
// bare key ("Ctrl+Alt+Shift+Tab").
std::string KeyChord(const std::string& bare, bool ctrl, bool alt, bool shift);
// The key of a binding's name without its modifiers: "Tab" of "Shift+Tab". A key named
// "+" (or "Keypad +") keeps its plus.
std::string BareKey(const std::string& name);

// What only the host can do. The defaults suit a host without it (the headless runner).
class InputHost {
  public:
    virtual ~InputHost() = default;
    // The options screen opens (the page first reads the browser's own full screen).
    virtual void OpenOptions(OptionsScreen& options) { options.Open(); }
    virtual void ToggleFullscreen() {}
    // A host that takes no screenshots treats their key as bound to nothing.
    virtual bool TakesScreenshots() const { return false; }
    virtual void Screenshot() {}
    // A change made on the options screen (the row's setting is already changed).
    virtual void ApplyOptionsEffect(OptionsScreen::Effect) {}
};

struct RoutingParts {
    platform::Engine& engine;
    FrontendInput& input;
    FrontendSettings& settings;
    OptionsScreen* options = nullptr; // none: no options screen
    // The full-window ads the front end draws; none: those the engine's UI shows, if any
    // (a headless script's `ads simulated`).
    platform::SimulatedAds* ads = nullptr;
    InputHost& host;
};

class InputRouter {
  public:
    explicit InputRouter(RoutingParts parts) : p_(parts) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // A key pressed, named with its modifiers ("Shift+Tab"). True when the game took it
    // (a host's own handler then keeps it, as the page keeps Tab and Space from the
    // browser).
    bool Key(const std::string& name);
    // Whether the game takes this key now: a held key's repeats act on nothing, yet stay
    // the game's.
    bool Takes(const std::string& name) const;
    // A pad button pressed ("a", "dpup", "leftstick-up"; "" is nothing).
    void Pad(const std::string& button);
    // An action, as a key or button bound to it asks for it.
    void OnAction(Action action);
    // A press at a canvas pixel (y down), by a finger or the mouse, before the shared input
    // hears of it: true when the options screen or an ad took it. The game waits under a
    // full-window ad (FrameLoop), so its UI never sees a press there: the ad's close
    // button answers here, as the press goes down.
    bool Press(float x, float y, bool finger);

    bool adShowing() const;

  private:
    bool HostHas(Action action) const;
    platform::SimulatedAds* Ads() const;
    bool OptionsOpen() const { return p_.options != nullptr && p_.options->open(); }

    RoutingParts p_;
};

} // namespace frontend
