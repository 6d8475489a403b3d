#include "frontend/common/Snapshot.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Numeric.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Registry.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace frontend {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// JSON text of a value. Strings in a snapshot need not be UTF-8 (a script's argument
// reaches events and the log byte for byte), so bad bytes print as U+FFFD.
std::string Text(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Copies `from` into an ordered object: the named keys first, in that order, then the
// rest as they come, so a dump reads the same way every time.
ordered_json Arrange(const json& from, std::initializer_list<const char*> first) {
    ordered_json out = ordered_json::object();
    for (const char* key : first) {
        auto it = from.find(key);
        if (it != from.end()) out[key] = ordered_json(*it);
    }
    for (auto it = from.begin(); it != from.end(); ++it)
        if (!out.contains(it.key())) out[it.key()] = ordered_json(it.value());
    return out;
}

ordered_json Object(const platform::GameObject& object) {
    const json encoded = platform::EncodeObject(object);
    ordered_json out = Arrange(encoded, {"id", "path", "name", "tag", "active", "activeInHierarchy",
                                         "position", "components"});
    auto comps = encoded.find("components");
    if (comps == encoded.end() || !comps->is_array()) return out;
    ordered_json arranged = ordered_json::array();
    const auto& components = object.components();
    for (std::size_t i = 0; i < comps->size(); ++i) {
        const json& c = (*comps)[i];
        ordered_json entry = Arrange(c, {"type", "enabled", "fields"});
        // Fields in the order their class registers them, not alphabetically.
        auto fields = c.find("fields");
        if (i < components.size() && fields != c.end() && fields->is_object()) {
            ordered_json ordered = ordered_json::object();
            for (const auto& f : components[i]->type().fields) {
                auto v = fields->find(f.name);
                if (v != fields->end()) ordered[f.name] = ordered_json(*v);
            }
            for (auto it = fields->begin(); it != fields->end(); ++it)
                if (!ordered.contains(it.key())) ordered[it.key()] = ordered_json(it.value());
            entry["fields"] = std::move(ordered);
        }
        arranged.push_back(std::move(entry));
    }
    out["components"] = std::move(arranged);
    return out;
}

// Single-precision values read as the shortest decimal that gives the float back
// ("0.05", not "0.05000000074505806"), so dumps stay readable and diffable; a reader
// that parses them into floats gets the very same values.
double ShortestFloat(double d) {
    const float f = static_cast<float>(d);
    if (static_cast<double>(f) != d || !std::isfinite(f)) return d;
    return std::strtod(platform::ShortestDecimal(f).c_str(), nullptr);
}

void TidyFloats(ordered_json& value) {
    if (value.is_number_float()) {
        value = ShortestFloat(value.get<double>());
    } else if (value.is_structured()) {
        for (auto& element : value)
            TidyFloats(element);
    }
}

bool IsScalar(const ordered_json& v) {
    return !v.is_structured();
}

void Write(const ordered_json& value, int indent, std::string& out) {
    const auto scalar = [&out](const ordered_json& v) { out += Text(v); };
    if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out.append(static_cast<std::size_t>(indent + 2), ' ');
            scalar(ordered_json(it.key()));
            out += ": ";
            Write(it.value(), indent + 2, out);
        }
        out += "\n";
        out.append(static_cast<std::size_t>(indent), ' ');
        out += "}";
    } else if (value.is_array()) {
        bool flat = true;
        for (const auto& e : value)
            flat = flat && IsScalar(e);
        // Vectors, colours and short lists of names on one line.
        if (flat && Text(value).size() <= 100) {
            out += "[";
            bool first = true;
            for (const auto& e : value) {
                if (!first) out += ", ";
                first = false;
                scalar(e);
            }
            out += "]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& e : value) {
            if (!first) out += ",\n";
            first = false;
            out.append(static_cast<std::size_t>(indent + 2), ' ');
            Write(e, indent + 2, out);
        }
        out += "\n";
        out.append(static_cast<std::size_t>(indent), ' ');
        out += "]";
    } else {
        scalar(value);
    }
}

} // namespace

std::string SnapshotText(const ordered_json& snapshot) {
    std::string out;
    Write(snapshot, 0, out);
    out += "\n";
    return out;
}

ordered_json BuildSnapshot(platform::Engine& engine) {
    ordered_json snap = ordered_json::object();
    snap["scene"] = engine.sceneName();
    snap["buildIndex"] = engine.sceneBuildIndex();
    snap["frame"] = engine.frameCount();
    // As components read it: single precision.
    snap["levelTime"] = engine.levelTime();
    snap["timeScale"] = engine.timeScale();

    // The store's maps are sorted and their keys unique: the pairs go in as they come. An
    // ordered object's own insertion looks each key up first, quadratic in the keys.
    ordered_json ints = ordered_json::object();
    auto& intPairs = ints.get_ref<ordered_json::object_t&>();
    intPairs.reserve(engine.store().ints().size());
    for (const auto& [key, value] : engine.store().ints())
        intPairs.emplace_back(key, value);
    ordered_json floats = ordered_json::object();
    auto& floatPairs = floats.get_ref<ordered_json::object_t&>();
    floatPairs.reserve(engine.store().floats().size());
    for (const auto& [key, value] : engine.store().floats())
        floatPairs.emplace_back(key, value);
    snap["store"] = {{"ints", std::move(ints)}, {"floats", std::move(floats)}};

    for (const auto& [name, section] : engine.dumpSections()) {
        ordered_json parsed = ordered_json::parse(section(engine), nullptr, false);
        // A section that produced bad JSON shows as its text, not as a crash.
        if (parsed.is_discarded()) parsed = section(engine);
        snap[name] = std::move(parsed);
    }

    ordered_json mixer = ordered_json::object();
    for (const auto& [name, value] : engine.mixer().parameters())
        mixer[name] = value;
    snap["mixer"] = std::move(mixer);

    ordered_json objects = ordered_json::array();
    for (const auto& object : engine.objects())
        objects.push_back(Object(*object));
    snap["objects"] = std::move(objects);

    snap["log"] = engine.logLines();
    snap["events"] = engine.events();
    TidyFloats(snap);
    return snap;
}

namespace {

bool IsIndex(std::string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether an array element's `field` reads as `want`: strings as they stand, numbers
// and booleans as the JSON text they would have.
bool FieldIs(const ordered_json& element, std::string_view field, std::string_view want) {
    if (!element.is_object()) return false;
    auto it = element.find(field);
    if (it == element.end()) return false;
    if (it->is_string()) return it->get_ref<const std::string&>() == want;
    return Text(*it) == want;
}

const ordered_json* Select(const ordered_json& array, std::string_view selector) {
    static const ordered_json kNull;
    const auto eq = selector.find('=');
    for (const auto& element : array) {
        if (eq != std::string_view::npos) {
            if (FieldIs(element, selector.substr(0, eq), selector.substr(eq + 1))) return &element;
        } else if (element.is_string() ? element.get_ref<const std::string&>() == selector
                                       : FieldIs(element, "path", selector)) {
            return &element;
        }
    }
    if (eq == std::string_view::npos)
        for (const auto& element : array)
            if (FieldIs(element, "type", selector)) return &element;
    return &kNull;
}

// One segment of a path: `key`, `key[selector]` or `[selector]`.
struct Segment {
    std::string_view key;
    std::string_view selector;
    bool select = false;
};

// The segment that starts at `i`: up to the next '.' that is not inside brackets. `end`
// is where it stops.
bool NextSegment(std::string_view path, std::size_t i, std::size_t& end, Segment& out,
                 std::string& error) {
    end = i;
    int depth = 0;
    while (end < path.size() && (depth > 0 || path[end] != '.')) {
        if (path[end] == '[')
            ++depth;
        else if (path[end] == ']')
            --depth;
        ++end;
    }
    const std::string_view segment = path.substr(i, end - i);
    if (segment.empty()) {
        error = "empty segment in path \"" + std::string(path) + "\"";
        return false;
    }
    out = Segment{segment, {}, false};
    const auto open = segment.find('[');
    if (open == std::string_view::npos) return true;
    if (segment.back() != ']') {
        // Begun as one character, not a string literal: g++ 12 at -O3 warns of a copy of
        // impossible length in the literal's assignment.
        error.assign(1, '"').append(segment).append("\": a selector ends with ']'");
        return false;
    }
    out.key = segment.substr(0, open);
    out.selector = segment.substr(open + 1, segment.size() - open - 2);
    out.select = true;
    return true;
}

// Steps from `at` into its `key`: an object's member or an array's element.
const ordered_json* Member(const ordered_json& at, std::string_view key, const std::string& where,
                           std::string& error) {
    if (at.is_object()) {
        auto it = at.find(key);
        if (it != at.end()) return &*it;
        error = where + " has no \"" + std::string(key) + "\"";
        return nullptr;
    }
    if (at.is_array() && IsIndex(key)) {
        const std::size_t n = static_cast<std::size_t>(std::stoul(std::string(key)));
        if (n < at.size()) return &at[n];
        error = where + " has " + std::to_string(at.size()) + " elements, no [" + std::string(key) +
                "]";
        return nullptr;
    }
    error = where + " is " + (at.is_array() ? "an array" : Text(at)) + ", not something with \"" +
            std::string(key) + "\"";
    return nullptr;
}

} // namespace

const ordered_json* SelectPath(const ordered_json& root, std::string_view path,
                               std::string& error) {
    const ordered_json* at = &root;
    std::string walked;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t end = i;
        Segment segment;
        if (!NextSegment(path, i, end, segment, error)) return nullptr;
        const std::string_view key = segment.key;
        if (!key.empty()) {
            at = Member(*at, key, walked.empty() ? std::string("the snapshot") : walked, error);
            if (at == nullptr) return nullptr;
        }
        // Appended piece by piece: GCC 12 at -O3 warns falsely about `"[" + std::string`.
        if (!walked.empty() && !key.empty()) walked += '.';
        walked.append(key);
        if (segment.select) {
            if (!at->is_array()) {
                error = walked.empty() ? std::string("the snapshot") : walked;
                error.append(" is not an array to select [")
                    .append(segment.selector)
                    .append("] from");
                return nullptr;
            }
            at = Select(*at, segment.selector);
            walked.append("[").append(segment.selector).append("]");
        }
        if (end >= path.size()) break;
        i = end + 1;
    }
    return at;
}

} // namespace frontend
