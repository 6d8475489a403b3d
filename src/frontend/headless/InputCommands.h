#pragma once
// The scenario commands of a front end's input: `key NAME` and `pad BUTTON`, a press and
// release that reach the game as a window's do, through the bindings and the shared
// input (a swipe, a shortcut button, the focus ring), so a script can test what keys do.

#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"

#include <functional>
#include <string>

namespace headless {
class ScenarioRunner;
}

namespace frontend {

// The key of a binding's name without its modifiers: "Tab" of "Shift+Tab".
std::string BareKey(const std::string& name);

// A key press as a front end hands it over once its own screens (options, an ad) have
// had their say: `name` as the bindings write it, modifiers first ("Shift+Tab"). The
// action this screen wants of those bound to it, else a press of the button whose
// shortcut names the bare key. Returns the front end's own action (options, fullscreen,
// screenshot) for it to do, else Action::Count.
Action HandleKey(platform::Engine& engine, FrontendInput& input, const FrontendSettings& settings,
                 const std::string& name);
// The same for a pad button ("a", "dpup", "leftstick-up").
Action HandlePad(platform::Engine& engine, FrontendInput& input, const FrontendSettings& settings,
                 const std::string& button);

// How a front end takes a scripted key or pad button (the desktop window its own way,
// with its options screen and ads); empty: HandleKey and HandlePad, leaving the front
// end's own actions undone.
struct ScriptedKeys {
    std::function<void(const std::string& key)> key;
    std::function<void(const std::string& button)> pad;
};

// Adds `key NAME` and `pad BUTTON` to the runner. Each hands the press to the front end,
// then runs the frames it takes: one, or two for a swipe (began, then ended 40 px away).
// `input` and `settings` must outlive the runner.
void AddInputCommands(headless::ScenarioRunner& runner, FrontendInput& input,
                      const FrontendSettings& settings, ScriptedKeys keys = {});

} // namespace frontend
