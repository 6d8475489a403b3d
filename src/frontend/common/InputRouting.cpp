/*
 * Routes keys, pad buttons and presses to the layer on top: open options first, then a showing ad,
 * then the game's input. Names become actions through the bindings, and Choose settles on one when
 * several match. OnAction serves options, fullscreen and screenshot before its ad check, so these
 * still work over an ad.
 */
#include "frontend/common/InputRouting.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiInput.h"

namespace frontend {

// Prefixes go on innermost first, so Alt and Shift with Return give "Alt+Shift+Return". Bindings
// are compared as whole strings and match only in this order.
std::string KeyChord(const std::string& bare, bool ctrl, bool alt, bool shift) {
    if (bare.empty()) return bare;
    std::string chord = bare;
    if (shift) chord = "Shift+" + chord;
    if (alt) chord = "Alt+" + chord;
    if (ctrl) chord = "Ctrl+" + chord;
    return chord;
}

// The search starts one character before the last, so a final plus counts as the key itself:
// "Ctrl++" gives "+", "Shift+Tab" gives "Tab".
std::string BareKey(const std::string& name) {
    const auto plus = name.rfind('+', name.size() >= 2 ? name.size() - 2 : 0);
    if (plus == std::string::npos || name.size() < 2) return name;
    return name.substr(plus + 1);
}

// Ads passed in win over the engine's overlay. The result may be null, so call Close on it only
// once adShowing is true.
platform::SimulatedAds* InputRouter::Ads() const {
    return p_.ads != nullptr ? p_.ads : p_.engine.ui().adOverlay();
}

bool InputRouter::adShowing() const {
    const platform::SimulatedAds* ads = Ads();
    return ads != nullptr && ads->showing().has_value();
}

bool InputRouter::HostHas(Action action) const {
    return action != Action::Screenshot || p_.host.TakesScreenshots();
}

bool InputRouter::Takes(const std::string& name) const {
    return OptionsOpen() || !p_.settings.ActionsOfKey(name).empty();
}

bool InputRouter::Key(const std::string& name) {
    const std::string bare = BareKey(name);
    if (OptionsOpen()) {
        // The full screen and screenshot keys keep working over the options, unless a key
        // is being bound.
        for (Action a : p_.settings.ActionsOfKey(name))
            if ((a == Action::Fullscreen || a == Action::Screenshot) && HostHas(a) &&
                !p_.options->capturing()) {
                OnAction(a);
                return true;
            }
        // Shift+Tab alone keeps its modifier here; "Ctrl+Up", for one, arrives as "Up".
        p_.host.ApplyOptionsEffect(p_.options->Key(name == "Shift+Tab" ? name : bare, p_.settings));
        return true;
    }
    std::vector<Action> actions = p_.settings.ActionsOfKey(name);
    // The bare key counts only when the chord is unbound: by default Alt+Return is Fullscreen and
    // never Activate, while Shift+W falls back to W and swipes up.
    if (actions.empty() && name != bare) actions = p_.settings.ActionsOfKey(bare);
    if (actions.empty() || (actions.size() == 1 && !HostHas(actions.front()))) {
        // Keys bound to nothing still press a button that names them as its shortcut.
        if (adShowing()) return false;
        return p_.input.PressShortcut(p_.engine, bare);
    }
    OnAction(p_.input.Choose(p_.engine, actions));
    return true;
}

void InputRouter::Pad(const std::string& button) {
    if (button.empty()) return;
    if (OptionsOpen()) {
        p_.host.ApplyOptionsEffect(p_.options->Pad(button, p_.settings));
        return;
    }
    const std::vector<Action> actions = p_.settings.ActionsOfPad(button);
    if (!actions.empty()) OnAction(p_.input.Choose(p_.engine, actions));
}

void InputRouter::OnAction(Action action) {
    switch (action) {
    case Action::Options:
        if (p_.options == nullptr) return;
        if (p_.options->open())
            p_.options->Close();
        else
            p_.host.OpenOptions(*p_.options);
        return;
    case Action::Fullscreen:
        p_.host.ToggleFullscreen();
        return;
    case Action::Screenshot:
        if (HostHas(action)) p_.host.Screenshot();
        return;
    default:
        break;
    }
    // A full-window ad takes Enter and Escape for its close button.
    if (adShowing()) {
        if (action == Action::Activate || action == Action::Back) Ads()->Close(p_.engine.ads());
        // Other actions end here too, so swipes and focus moves do not reach the game behind the
        // ad.
        return;
    }
    p_.input.OnAction(p_.engine, action);
}

bool InputRouter::Press(float x, float y, bool finger) {
    // A finger: the options are laid out for it from now on.
    if (finger && p_.options != nullptr) p_.options->SetTouchFirst(true);
    if (OptionsOpen()) {
        p_.host.ApplyOptionsEffect(p_.options->Press(x, y, p_.settings));
        return true;
    }
    if (adShowing()) {
        if (platform::Contains(platform::AdOverlay::CloseButton(), {x, y}))
            Ads()->Close(p_.engine.ads());
        // A press that misses the close button is still reported as taken, so the caller can keep
        // it from the game.
        return true;
    }
    return false;
}

} // namespace frontend
