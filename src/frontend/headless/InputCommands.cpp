#include "frontend/headless/InputCommands.h"

#include "frontend/headless/ScenarioRunner.h"
#include "platform/core/Engine.h"

namespace frontend {

namespace {

bool FrontEndsOwn(Action a) {
    return a == Action::Options || a == Action::Fullscreen || a == Action::Screenshot;
}

Action Dispatch(platform::Engine& engine, FrontendInput& input,
                const std::vector<Action>& actions) {
    const Action chosen = input.Choose(engine, actions);
    if (FrontEndsOwn(chosen)) return chosen;
    input.OnAction(engine, chosen);
    return Action::Count;
}

} // namespace

// A key named "+" (or "Keypad +") keeps its plus.
std::string BareKey(const std::string& name) {
    const auto plus = name.rfind('+', name.size() >= 2 ? name.size() - 2 : 0);
    if (plus == std::string::npos || name.size() < 2) return name;
    return name.substr(plus + 1);
}

Action HandleKey(platform::Engine& engine, FrontendInput& input, const FrontendSettings& settings,
                 const std::string& name) {
    const std::string bare = BareKey(name);
    std::vector<Action> actions = settings.ActionsOfKey(name);
    if (actions.empty() && bare != name) actions = settings.ActionsOfKey(bare);
    if (actions.empty()) {
        // Keys bound to nothing still press a button that names them as its shortcut.
        input.PressShortcut(engine, bare);
        return Action::Count;
    }
    return Dispatch(engine, input, actions);
}

Action HandlePad(platform::Engine& engine, FrontendInput& input, const FrontendSettings& settings,
                 const std::string& button) {
    const std::vector<Action> actions = settings.ActionsOfPad(button);
    if (actions.empty()) return Action::Count;
    return Dispatch(engine, input, actions);
}

void AddInputCommands(headless::ScenarioRunner& runner, FrontendInput& input,
                      const FrontendSettings& settings, ScriptedKeys keys) {
    if (!keys.key)
        keys.key = [&runner, &input, &settings](const std::string& name) {
            HandleKey(runner.engine(), input, settings, name);
        };
    if (!keys.pad)
        keys.pad = [&runner, &input, &settings](const std::string& button) {
            HandlePad(runner.engine(), input, settings, button);
        };
    // The press, then its frames: the input's pending touches go in before each one.
    auto press = [&runner, &input](const std::function<void(const std::string&)>& handler,
                                   const char* command, std::string_view args, std::string& error) {
        std::string name, extra;
        headless::NextWord(args, name);
        if (name.empty() || headless::NextWord(args, extra)) {
            error = std::string(command) +
                    (command[0] == 'k' ? " needs one key name (Up, W, Escape, Shift+Tab, ...)"
                                       : " needs one pad button (a, start, dpup, ...)");
            return false;
        }
        // The screen's buttons as they stand, for the focus ring's keys.
        if (!runner.RunFrames(0)) return false;
        input.RefreshFocus(runner.engine());
        handler(name);
        do {
            if (input.busy()) input.BeforeFrame(runner.engine());
            if (!runner.RunFrames(1)) return false;
            input.RefreshFocus(runner.engine());
        } while (input.busy());
        return true;
    };
    runner.AddCommand("key", [press, keys](std::string_view args, std::string& error) {
        return press(keys.key, "key", args, error);
    });
    runner.AddCommand("pad", [press, keys](std::string_view args, std::string& error) {
        return press(keys.pad, "pad", args, error);
    });
}

} // namespace frontend
