#pragma once
// The desktop front end's own settings (window, fullscreen, integer scale, colour-blind
// palette, mute, key and pad bindings): not game progress, so they live apart from the
// store, in $XDG_CONFIG_HOME/fivelanes/desktop.json.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// What a key or a pad button does. Keys are named as SDL names them ("Up", "W",
// "Escape", "Return"), pad buttons as SDL's game controller names them ("dpup", "a",
// "start").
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

// The name of an action in desktop.json and on the options screen.
const char* ActionKey(Action action);
const char* ActionLabel(Action action);

struct Binding {
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

struct DesktopSettings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool integerScale = false;
    std::string palette; // "" for the normal palette, else a variant such as "deuteranopia"
    bool mute = false;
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

// $XDG_CONFIG_HOME/fivelanes, else ~/.config/fivelanes; empty when neither is known
// (the settings then stay in memory). The file is desktop.json in there.
std::filesystem::path DefaultSettingsFolder();

// Reads the folder's desktop.json; a missing file gives the defaults silently, a bad one
// (not JSON, wrong types, unknown format) gives the defaults with one warning. Values out
// of range are brought back into range.
DesktopSettings LoadDesktopSettings(const std::filesystem::path& folder, const Warn& warn);
std::string DesktopSettingsJson(const DesktopSettings& settings);
// Atomic, as the store's own files are written. False with a warning on failure.
bool SaveDesktopSettings(const std::filesystem::path& folder, const DesktopSettings& settings,
                         const Warn& warn);

} // namespace desktop
