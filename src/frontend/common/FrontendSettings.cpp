#include "frontend/common/FrontendSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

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

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> NameList(const json& value, const char* what) {
    if (!value.is_array()) throw std::runtime_error(std::string(what) + " is not a list");
    std::vector<std::string> out;
    for (const auto& v : value) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            throw std::runtime_error(std::string(what) + " holds something other than a name");
        if (out.size() < 8) out.push_back(v.get<std::string>());
    }
    return out;
}

FrontendSettings Parse(const std::string& text) {
    const json doc = json::parse(text); // throws on bad JSON
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    if (!doc.contains("format") || doc["format"] != kFormat)
        throw std::runtime_error("unknown format (want \"format\": 1)");
    FrontendSettings s;
    auto readBool = [&](const char* key, bool& out) {
        if (!doc.contains(key)) return;
        if (!doc[key].is_boolean())
            throw std::runtime_error(std::string(key) + " is not true/false");
        out = doc[key].get<bool>();
    };
    readBool("fullscreen", s.fullscreen);
    readBool("integerScale", s.integerScale);
    readBool("mute", s.mute);
    readBool("reduceMotion", s.reduceMotion);
    readBool("vibration", s.vibration);
    if (doc.contains("palette")) {
        if (!doc["palette"].is_string()) throw std::runtime_error("palette is not a name");
        s.palette = doc["palette"].get<std::string>();
        if (s.palette.size() > 64) s.palette.clear();
    }
    if (doc.contains("window")) {
        const json& w = doc["window"];
        if (!w.is_array() || w.size() != 2 || !w[0].is_number_integer() ||
            !w[1].is_number_integer())
            throw std::runtime_error("window is not [width, height]");
        s.windowWidth = static_cast<int>(
            std::clamp<std::int64_t>(w[0].get<std::int64_t>(), kMinWindow, kMaxWindow));
        s.windowHeight = static_cast<int>(
            std::clamp<std::int64_t>(w[1].get<std::int64_t>(), kMinWindow * 9 / 16, kMaxWindow));
    }
    if (doc.contains("bindings")) {
        const json& b = doc["bindings"];
        if (!b.is_object()) throw std::runtime_error("bindings is not an object");
        for (std::size_t i = 0; i < kActionCount; ++i) {
            const auto it = b.find(kActionNames[i].key);
            if (it == b.end()) continue; // a later version's new action keeps its default
            if (!it->is_object()) throw std::runtime_error("a binding is not an object");
            if (it->contains("keys")) s.bindings[i].keys = NameList((*it)["keys"], "keys");
            if (it->contains("pad")) s.bindings[i].pad = NameList((*it)["pad"], "pad");
        }
    }
    return s;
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
    try {
        return Parse(read.text);
    } catch (const std::exception& e) {
        warn("front-end settings: " + where + " is not usable (" + e.what() +
             "); using the defaults");
        return {};
    }
}

std::string FrontendSettingsJson(const FrontendSettings& s) {
    json doc = json::object();
    doc["format"] = kFormat;
    doc["window"] = {s.windowWidth, s.windowHeight};
    doc["fullscreen"] = s.fullscreen;
    doc["integerScale"] = s.integerScale;
    doc["palette"] = s.palette;
    doc["mute"] = s.mute;
    doc["reduceMotion"] = s.reduceMotion;
    doc["vibration"] = s.vibration;
    json bindings = json::object();
    for (std::size_t i = 0; i < kActionCount; ++i)
        bindings[kActionNames[i].key] = {{"keys", s.bindings[i].keys}, {"pad", s.bindings[i].pad}};
    doc["bindings"] = bindings;
    return doc.dump(2) + "\n";
}

bool SaveFrontendSettings(platform::StoreFiles& files, const std::string& name,
                          const FrontendSettings& settings, const Warn& warn) {
    // The store's own atomic replace (on disk: temp file, sync, rename, sync of the folder).
    const std::string error = files.Replace(name, FrontendSettingsJson(settings), "", "");
    if (error.empty()) return true;
    warn("front-end settings: cannot save " + files.Describe(name) + ": " + error);
    return false;
}

} // namespace frontend
