#pragma once
// A front end's own settings (window, fullscreen, integer scale, colour-blind palette,
// mute, key and pad bindings): not game progress, so they live apart from the store, in
// a file of their own kept with the store's atomic writes (desktop.json on the desktop,
// an item beside the store in the browser).

#include "platform/store/StoreFiles.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What a key or a pad button does. Keys are named as SDL names them ("Up", "W",
// "Escape", "Return"; the browser names its keys the same way), pad buttons as SDL's
// game controller names them ("dpup", "a", "start").
enum class Action {
    SwipeUp,
    SwipeDown,
    Back,     // presses the button whose shortcut is "Escape"
    Activate, // presses the focused button
    FocusNext,
    FocusPrevious,
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
    Options,
    Fullscreen,
    Screenshot,
    Count
};
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);

// The name of an action in the settings file and on the options screen.
const char* ActionKey(Action action);
const char* ActionLabel(Action action);

struct Binding {
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

struct FrontendSettings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool integerScale = false;
    std::string palette; // "" for the normal palette, else a variant such as "deuteranopia"
    bool mute = false;
    // No camera shake and no hit flashes.
    bool reduceMotion = false;
    // A short vibration on a hit, where the device and the browser allow it.
    bool vibration = true;
    std::array<Binding, kActionCount> bindings = DefaultBindings();

    static std::array<Binding, kActionCount> DefaultBindings();
    const Binding& binding(Action a) const { return bindings[static_cast<std::size_t>(a)]; }
    Binding& binding(Action a) { return bindings[static_cast<std::size_t>(a)]; }
    // The actions a key (or pad button) is bound to, in action order: one key may both
    // swipe and move the focus, and the screen decides which it does.
    std::vector<Action> ActionsOfKey(std::string_view key) const;
    std::vector<Action> ActionsOfPad(std::string_view button) const;
};

using Warn = std::function<void(const std::string&)>;

// Reads the settings file `name` of `files`; a missing file gives the defaults silently,
// a bad one (not JSON, wrong types, unknown format) gives the defaults with one warning
// that names it. Values out of range are brought back into range.
FrontendSettings LoadFrontendSettings(platform::StoreFiles& files, const std::string& name,
                                      const Warn& warn);
std::string FrontendSettingsJson(const FrontendSettings& settings);
// Atomic, as the store's own files are written. False with a warning on failure.
bool SaveFrontendSettings(platform::StoreFiles& files, const std::string& name,
                          const FrontendSettings& settings, const Warn& warn);

} // namespace frontend
