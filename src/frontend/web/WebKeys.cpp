/*
 * Turns the browser's key codes and pad button numbers into the names bindings are looked up by.
 * Keys go through a table of exact matches, then prefix rules for letters and digits, and
 * otherwise pass through unchanged; buttons index an array. Nothing here keeps state, so calls may
 * come in any order.
 */
#include "frontend/web/WebKeys.h"

#include <cstring>

namespace web {

namespace {

struct Name {
    const char* code;
    const char* name;
};

constexpr Name kNames[] = {
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Enter", "Return"},
    {"NumpadEnter", "Keypad Enter"},
    {"Space", "Space"},
    {"Escape", "Escape"},
    {"Tab", "Tab"},
    {"Backspace", "Backspace"},
    {"Delete", "Delete"},
    {"Insert", "Insert"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PageUp"},
    {"PageDown", "PageDown"},
    {"Minus", "-"},
    {"Equal", "="},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Backslash", "\\"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Backquote", "`"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
    {"NumpadAdd", "Keypad +"},
    {"NumpadSubtract", "Keypad -"},
    {"NumpadMultiply", "Keypad *"},
    {"NumpadDivide", "Keypad /"},
    {"NumpadDecimal", "Keypad ."},
    {"ShiftLeft", "Left Shift"},
    {"ShiftRight", "Right Shift"},
    {"ControlLeft", "Left Ctrl"},
    {"ControlRight", "Right Ctrl"},
    {"AltLeft", "Left Alt"},
    {"AltRight", "Right Alt"},
    {"MetaLeft", "Left GUI"},
    {"MetaRight", "Right GUI"},
    {"CapsLock", "CapsLock"},
};

// The position is the button number, so the two empty strings must stay: they hold 6 and 7, which
// keeps "back" at 8 and "guide" at 16.
constexpr const char* kPadButtons[] = {
    "a",    "b",      "x",      "y",       "leftshoulder", "rightshoulder",
    "",     "",       "back",   "start",   "leftstick",    "rightstick",
    "dpup", "dpdown", "dpleft", "dpright", "guide",
};

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

} // namespace

std::string KeyName(const std::string& code) {
    for (const Name& n : kNames)
        if (code == n.code) return n.name;
    // KeyA..KeyZ, Digit0..Digit9, Numpad0..Numpad9; F1..F24 are already SDL's names.
    if (StartsWith(code, "Key") && code.size() == 4) return code.substr(3);
    if (StartsWith(code, "Digit") && code.size() == 6) return code.substr(5);
    // "Numpad5" gives "Keypad 5"; the digit check keeps any other seven-character code out of this
    // rule.
    if (StartsWith(code, "Numpad") && code.size() == 7 && code[6] >= '0' && code[6] <= '9')
        return "Keypad " + code.substr(6);
    // An empty code comes back empty, which OnKey takes as no key and leaves to the browser.
    return code;
}

std::string PadButtonName(int button) {
    // The bound follows the table's size: 0 to 16 are looked up, -1 or 17 gives an empty name.
    if (button < 0 || button >= static_cast<int>(sizeof kPadButtons / sizeof kPadButtons[0]))
        return {};
    return kPadButtons[button];
}

} // namespace web
