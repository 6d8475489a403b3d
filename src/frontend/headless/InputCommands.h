#pragma once
// The scenario commands of a front end's input: `key NAME` and `pad BUTTON`, a press and
// release that reach the game as a window's do, through the front end's routing (its
// options screen and ads, the bindings, then the shared input: a swipe, a shortcut
// button, the focus ring), so a script can test what keys do.

#include "frontend/common/FrontendInput.h"
#include "frontend/common/InputRouting.h"

namespace headless {
class ScenarioRunner;
}

namespace frontend {

// Adds `key NAME` and `pad BUTTON` to the runner. Each hands the press to `router`, then
// runs the frames it takes: one, or two for a swipe (began, then ended 40 px away).
// `router` and `input` (the router's) must outlive the runner.
void AddInputCommands(headless::ScenarioRunner& runner, InputRouter& router, FrontendInput& input);

} // namespace frontend
