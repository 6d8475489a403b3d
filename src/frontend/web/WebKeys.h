#pragma once
// The browser's keys and pad buttons by the names the shared bindings use (SDL's), so
// one settings file reads the same on the desktop and in the page.

#include <string>

namespace web {

// A key by its DOM `code` ("ArrowUp", "KeyW", "Enter") as SDL names it ("Up", "W",
// "Return"); a code SDL has no name for keeps its own.
std::string KeyName(const std::string& code);

// A button of the Gamepad API's standard mapping by SDL's game controller name ("a",
// "start", "dpup"); "" for the buttons with none (the triggers).
std::string PadButtonName(int button);

} // namespace web
