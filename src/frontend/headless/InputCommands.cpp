/*
 * Turns a script's key or pad button into a press through the front end's router, then runs the
 * frames the press needs. Both commands share one lambda that checks the argument, refreshes the
 * focus, calls the handler and steps the runner; they differ in the handler and the command's
 * name.
 */
#include "frontend/headless/InputCommands.h"

#include "frontend/headless/ScenarioRunner.h"
#include "platform/core/Engine.h"

#include <functional>
#include <string>

namespace frontend {

void AddInputCommands(headless::ScenarioRunner& runner, InputRouter& router, FrontendInput& input) {
    // The press, then its frames: the input's pending touches go in before each one.
    auto press = [&runner, &input](const std::function<void(const std::string&)>& handler,
                                   const char* command, std::string_view args, std::string& error) {
        std::string name, extra;
        headless::NextWord(args, name);
        if (name.empty() || headless::NextWord(args, extra)) {
            // The command's first letter picks the wording, so a third command sharing this lambda
            // would need its own case.
            error = std::string(command) +
                    (command[0] == 'k' ? " needs one key name (Up, W, Escape, Shift+Tab, ...)"
                                       : " needs one pad button (a, start, dpup, ...)");
            return false;
        }
        // The screen's buttons as they stand, for the focus ring's keys.
        if (!runner.RunFrames(0)) return false;
        // RunFrames(0) steps nothing but loads the first scene if there is none yet, so the focus
        // is read from a scene that exists.
        input.RefreshFocus(runner.engine());
        handler(name);
        // At least one frame runs, even when the press leaves no touch pending; a press with more
        // touches keeps the input busy and loops.
        do {
            if (input.busy()) input.BeforeFrame(runner.engine());
            if (!runner.RunFrames(1)) return false;
            input.RefreshFocus(runner.engine());
        } while (input.busy());
        return true;
    };
    auto key = [&router](const std::string& name) { router.Key(name); };
    auto pad = [&router](const std::string& button) { router.Pad(button); };
    runner.AddCommand("key", [press, key](std::string_view args, std::string& error) {
        return press(key, "key", args, error);
    });
    runner.AddCommand("pad", [press, pad](std::string_view args, std::string& error) {
        return press(pad, "pad", args, error);
    });
}

} // namespace frontend
