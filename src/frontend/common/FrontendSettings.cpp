#include "frontend/common/FrontendSettings.h"
#include "platform/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace frontend {

using nlohmann::json;

namespace {

struct ActionName {
    const char* key;
    const char* label;
};

constexpr ActionName kActionNames[kActionCount] = {
    {"swipeUp", "Move up"},       {"swipeDown", "Move down"},
    {"back", "Pause / back"},     {"activate", "Press"},
    {"focusNext", "Next button"}, {"focusPrevious", "Previous button"},
    {"focusUp", "Focus up"},      {"focusDown", "Focus down"},
    {"focusLeft", "Focus left"},  {"focusRight", "Focus right"},
    {"options", "Options"},       {"fullscreen", "Fullscreen"},
    {"screenshot", "Screenshot"},
};

constexpr int kFormat = 1;
constexpr std::size_t kMaxBytes = 1u << 20;
constexpr int kMinWindow = 320;
constexpr int kMaxWindow = 16384;
// What a real file needs, with room to spare: key names are short ("Keypad Enter",
// "Alt+Shift+Right Bracket"), an action has a few keys. The writer keeps to the same
// sizes, so what it writes (at most a few tens of KiB) is always read back whole.
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kMaxNames = 8;
constexpr std::size_t kMaxPalette = 64;
// A hand-edited file full of mistakes names its first few in the warning.
constexpr std::size_t kNamedProblems = 3;

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool UsableName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxName;
}

// What the reader made of a file: the settings it could use, and what it could not.
struct Reading {
    FrontendSettings settings;
    std::vector<std::string> problems;
    bool damaged = false; // not a JSON object at all
    // Parts of a later version (a setting, an action) that this one does not know: no
    // mistake to warn of, but a save would lose them.
    bool unknownParts = false;
    // Something a save would lose: a part this build cannot use, a newer format.
    bool lossy() const { return damaged || unknownParts || !problems.empty(); }
};

// The names of a list that this build can use; bad entries are dropped one by one, and a
// list left with none of its names keeps `fallback`.
std::vector<std::string> NameList(const json& value, const std::string& what,
                                  const std::vector<std::string>& fallback, Reading& r) {
    if (!value.is_array()) {
        r.problems.push_back(what + " is not a list");
        return fallback;
    }
    std::vector<std::string> out;
    bool dropped = false;
    for (const auto& v : value) {
        if (!v.is_string() || !UsableName(v.get_ref<const std::string&>()) ||
            out.size() >= kMaxNames) {
            dropped = true;
            continue;
        }
        if (!Contains(out, v.get_ref<const std::string&>())) out.push_back(v.get<std::string>());
    }
    if (dropped)
        r.problems.push_back(what + " holds something other than a name of at most " +
                             std::to_string(kMaxName) + " bytes, or more than " +
                             std::to_string(kMaxNames) + " names");
    if (out.empty() && !value.empty()) return fallback;
    return out;
}

// Reads every setting that is usable and keeps the default of every other one, so one
// mistake (a hand edit, a newer version's file) costs only itself.
Reading Parse(const std::string& text) {
    Reading r;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception&) {
        r.damaged = true;
        r.problems.push_back("not JSON");
        return r;
    }
    if (!doc.is_object()) {
        r.damaged = true;
        r.problems.push_back("not a JSON object");
        return r;
    }
    FrontendSettings& s = r.settings;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        static const char* const kKnown[] = {"format",       "window",       "fullscreen",
                                             "palette",      "integerScale", "mute",
                                             "reduceMotion", "vibration",    "bindings"};
        r.unknownParts = r.unknownParts || std::find(std::begin(kKnown), std::end(kKnown),
                                                     it.key()) == std::end(kKnown);
    }
    const auto format = doc.find("format");
    if (format != doc.end() && !(format->is_number_integer() && *format == kFormat))
        r.problems.push_back("format " + format->dump() + ", not 1: read for what fits");
    auto readBool = [&](const char* key, bool& out) {
        const auto it = doc.find(key);
        if (it == doc.end()) return;
        if (it->is_boolean())
            out = it->get<bool>();
        else
            r.problems.push_back(std::string(key) + " is not true/false");
    };
    readBool("fullscreen", s.fullscreen);
    readBool("integerScale", s.integerScale);
    readBool("mute", s.mute);
    readBool("reduceMotion", s.reduceMotion);
    readBool("vibration", s.vibration);
    if (const auto it = doc.find("palette"); it != doc.end()) {
        if (it->is_string() && it->get_ref<const std::string&>().size() <= kMaxPalette)
            s.palette = it->get<std::string>();
        else
            r.problems.push_back("palette is not a name");
    }
    if (const auto it = doc.find("window"); it != doc.end()) {
        const json& w = *it;
        if (!w.is_array() || w.size() != 2 || !w[0].is_number_integer() ||
            !w[1].is_number_integer()) {
            r.problems.push_back("window is not [width, height]");
        } else {
            // Brought into range, not lost: the window opens within the display anyway.
            s.windowWidth = static_cast<int>(
                std::clamp<std::int64_t>(w[0].get<std::int64_t>(), kMinWindow, kMaxWindow));
            s.windowHeight = static_cast<int>(std::clamp<std::int64_t>(
                w[1].get<std::int64_t>(), kMinWindow * 9 / 16, kMaxWindow));
        }
    }
    if (const auto it = doc.find("bindings"); it != doc.end()) {
        const json& b = *it;
        if (!b.is_object()) {
            r.problems.push_back("bindings is not an object");
        } else {
            for (std::size_t i = 0; i < kActionCount; ++i) {
                const auto one = b.find(kActionNames[i].key);
                if (one == b.end()) continue;
                const std::string name = kActionNames[i].key;
                if (!one->is_object()) {
                    r.problems.push_back("the binding " + name + " is not an object");
                    continue;
                }
                Binding& binding = s.bindings[i];
                if (const auto keys = one->find("keys"); keys != one->end())
                    binding.keys = NameList(*keys, name + ".keys", binding.keys, r);
                if (const auto pad = one->find("pad"); pad != one->end())
                    binding.pad = NameList(*pad, name + ".pad", binding.pad, r);
            }
            // A later version's new action is not bound here; the file kept aside at the
            // first save keeps its binding.
            for (auto one = b.begin(); one != b.end(); ++one) {
                bool known = false;
                for (const auto& n : kActionNames)
                    known = known || one.key() == n.key;
                r.unknownParts = r.unknownParts || !known;
            }
        }
    }
    return r;
}

std::string Problems(const Reading& r) {
    std::string text;
    for (std::size_t i = 0; i < r.problems.size() && i < kNamedProblems; ++i)
        text += (i == 0 ? "" : "; ") + r.problems[i];
    if (r.problems.size() > kNamedProblems)
        text += "; and " + std::to_string(r.problems.size() - kNamedProblems) + " more";
    return text;
}

// The names of a list as the reader takes them back: the writer never writes what the
// reader would drop.
std::vector<std::string> Writable(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
        if (UsableName(n) && out.size() < kMaxNames && !Contains(out, n)) out.push_back(n);
    return out;
}

} // namespace

const char* ActionKey(Action action) {
    return kActionNames[static_cast<std::size_t>(action)].key;
}

const char* ActionLabel(Action action) {
    return kActionNames[static_cast<std::size_t>(action)].label;
}

std::array<Binding, kActionCount> FrontendSettings::DefaultBindings() {
    std::array<Binding, kActionCount> b;
    auto set = [&](Action a, std::vector<std::string> keys, std::vector<std::string> pad) {
        b[static_cast<std::size_t>(a)] = {std::move(keys), std::move(pad)};
    };
    set(Action::SwipeUp, {"Up", "W"}, {"dpup", "leftstick-up"});
    set(Action::SwipeDown, {"Down", "S"}, {"dpdown", "leftstick-down"});
    set(Action::Back, {"Escape", "P"}, {"start", "b"});
    set(Action::Activate, {"Return", "Space", "Keypad Enter"}, {"a"});
    set(Action::FocusNext, {"Tab"}, {"rightshoulder"});
    set(Action::FocusPrevious, {"Shift+Tab"}, {"leftshoulder"});
    set(Action::FocusUp, {"Up"}, {"dpup"});
    set(Action::FocusDown, {"Down"}, {"dpdown"});
    set(Action::FocusLeft, {"Left", "A"}, {"dpleft"});
    set(Action::FocusRight, {"Right", "D"}, {"dpright"});
    set(Action::Options, {"F1"}, {"back"});
    set(Action::Fullscreen, {"F11", "Alt+Return"}, {});
    set(Action::Screenshot, {"F12"}, {});
    return b;
}

std::vector<Action> FrontendSettings::ActionsOfKey(std::string_view key) const {
    std::vector<Action> out;
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (Contains(bindings[i].keys, key)) out.push_back(static_cast<Action>(i));
    return out;
}

std::vector<Action> FrontendSettings::ActionsOfPad(std::string_view button) const {
    std::vector<Action> out;
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (Contains(bindings[i].pad, button)) out.push_back(static_cast<Action>(i));
    return out;
}

FrontendSettings LoadFrontendSettings(platform::StoreFiles& files, const std::string& name,
                                      const Warn& warn) {
    const platform::StoreRead read = files.Read(name, kMaxBytes);
    if (read.status == platform::StoreRead::Status::Missing) return {}; // first launch
    const std::string where = files.Describe(name);
    if (read.status == platform::StoreRead::Status::Failed) {
        warn("front-end settings: cannot read " + where + " (" + read.error +
             "); using the defaults");
        return {};
    }
    Reading r = Parse(read.text);
    if (r.damaged)
        warn("front-end settings: " + where + " is not usable (" + Problems(r) +
             "); using the defaults, and the file is kept aside at the first save");
    else if (!r.problems.empty())
        warn("front-end settings: " + where + ": " + Problems(r) +
             "; using the rest, and the file is kept aside whole at the first save");
    return std::move(r.settings);
}

std::string FrontendSettingsJson(const FrontendSettings& s) {
    json doc = json::object();
    doc["format"] = kFormat;
    doc["window"] = {std::clamp(s.windowWidth, kMinWindow, kMaxWindow),
                     std::clamp(s.windowHeight, kMinWindow * 9 / 16, kMaxWindow)};
    doc["fullscreen"] = s.fullscreen;
    doc["integerScale"] = s.integerScale;
    doc["palette"] = s.palette.size() <= kMaxPalette ? s.palette : std::string();
    doc["mute"] = s.mute;
    doc["reduceMotion"] = s.reduceMotion;
    doc["vibration"] = s.vibration;
    json bindings = json::object();
    for (std::size_t i = 0; i < kActionCount; ++i)
        bindings[kActionNames[i].key] = {{"keys", Writable(s.bindings[i].keys)},
                                         {"pad", Writable(s.bindings[i].pad)}};
    doc["bindings"] = bindings;
    // Names that are not UTF-8 come out as U+FFFD rather than stopping the save.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool SaveFrontendSettings(platform::StoreFiles& files, const std::string& name,
                          const FrontendSettings& settings, const Warn& warn) {
    // A file this build could not read whole (a newer version's, a hand edit gone
    // wrong) is kept aside before it is replaced: a downgrade loses nothing. Saves are
    // rare (an options change, the quit), so the file is read again here rather than
    // remembered.
    const platform::StoreRead old = files.Read(name, kMaxBytes);
    std::string aside, error;
    if (old.status == platform::StoreRead::Status::Ok) {
        const Reading r = Parse(old.text);
        if (r.lossy()) {
            aside = name + (r.damaged ? ".corrupt-" : ".newer-") + platform::AsideTimeStamp();
            std::string free = aside;
            for (int n = 2;
                 files.Read(free, 0).status != platform::StoreRead::Status::Missing && n < 100; ++n)
                free = aside + "-" + std::to_string(n);
            aside = free;
            error = files.Replace(aside, old.text, "", "");
        }
    } else if (old.status == platform::StoreRead::Status::Failed) {
        // Too large, say: moved aside whole rather than read.
        aside = files.MoveAside(name, name + ".unread-" + platform::AsideTimeStamp(), error);
    }
    if (!error.empty()) {
        warn("front-end settings: " + files.Describe(name) +
             " holds what this version cannot use and cannot be kept aside (" + error +
             "); it is not saved over");
        return false;
    }
    if (!aside.empty())
        warn("front-end settings: kept the old " + files.Describe(name) + " whole as " +
             files.Describe(aside));
    // The store's own atomic replace (on disk: temp file, sync, rename, sync of the folder).
    error = files.Replace(name, FrontendSettingsJson(settings), "", "");
    if (error.empty()) return true;
    warn("front-end settings: cannot save " + files.Describe(name) + ": " + error);
    return false;
}

} // namespace frontend
