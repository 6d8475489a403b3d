/*
 * Converts component fields between scene JSON and live C++ members. DecodeField locates the
 * member through its FieldInfo and hands it, or each slot of a list, to DecodeElement, which
 * switches on the field's kind, checks the JSON and writes through an untyped address; references,
 * templates and asset names go through the Resolver. EncodeField mirrors this for dumps, and
 * EncodeObject builds a whole object from it. The two directions are not symmetric: references are
 * dumped as object paths, not as the "#id" that decoding accepts. Decoding stops at the first
 * problem, and whatever was written before it stays written.
 */
#include "platform/scene/FieldCodec.h"

#include "platform/core/Engine.h"
#include "platform/scene/SceneDef.h"

#include <cmath>
#include <limits>

namespace platform {

using nlohmann::json;

// Reads through double so that a number too large for float is refused instead of converted: 3e38
// passes, 1e39 fails. `out` is written only on success.
bool ReadFloatValue(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {

// Quotes a JSON value in an error message, in at most 60 bytes: a longer dump keeps its first 57
// and gains "...". The `replace` handler matters because dump() throws on invalid UTF-8 by
// default, and reporting a bad value must not itself fail.
std::string Describe(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    // Cut in place: GCC 12 warns falsely about `substr(...) + "..."` once inlined.
    if (s.size() > 60) s.replace(57, std::string::npos, "...");
    return s;
}

// `out` needs room for maxCount floats. Entries past `count` keep what the caller put there, which
// is how a missing alpha becomes 1 and a missing z becomes 0. A bad item midway leaves earlier
// ones overwritten, so callers read into a local array and copy it out only on true.
bool ReadFloats(const json& v, std::size_t minCount, std::size_t maxCount, float* out,
                std::size_t& count) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    count = v.size();
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!ReadFloatValue(v[i], out[i])) return false;
    return true;
}

// Returns -1 for anything that is not a hex digit, since 0 is a valid result; both letter cases
// count.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves `out` untouched unless the whole value is good, because both forms are collected in a
// local array first.
bool ReadColor(const json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Only 7 or 9 characters pass, so the digits after "#" form three or four whole pairs and
        // s[i + 1] below stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float ch[4] = {1, 1, 1, 1};
        // "#ff8000" gives ff = 255/255 = 1, 80 = 128/255 = about 0.502 and 00 = 0; with no fourth
        // pair, alpha keeps its initial 1.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    std::size_t n = 0;
    if (!ReadFloats(v, 3, 4, f, n)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// A "#id" reference, or null / "" for none.
bool ReadRef(const json& v, int scope, const TypeInfo* type, Resolver& r, AnyRef& out,
             std::string& error) {
    // Cleared first, so null, "" and a malformed value leave no earlier reference behind.
    out = AnyRef();
    if (v.is_null()) return true;
    if (!v.is_string()) {
        error = "expected a \"#id\" reference or null, got " + Describe(v);
        return false;
    }
    const std::string s = v.get<std::string>();
    if (s.empty()) return true;
    if (s[0] != '#' || s.size() < 2) {
        error = "expected a \"#id\" reference, got " + Describe(v);
        return false;
    }
    // Resolve gets the id without its "#", as a view into the local `s` that ends with this call.
    // A null `type` asks for an object without naming a component type.
    return r.Resolve(scope, std::string_view(s).substr(1), type, out, error);
}

// Replaces `out` with the decoded handlers; null and [] both give an empty list. Errors name the
// handler by its zero-based index, and the handlers before the failing one remain in `out`.
bool DecodeHandlers(const json& v, int scope, HandlerList& out, Resolver& r, std::string& error) {
    out.clear();
    if (v.is_null()) return true;
    if (!v.is_array()) {
        error = "expected a list of handlers";
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& h = v[i];
        const std::string where = "handler " + std::to_string(i) + ": ";
        if (!h.is_object()) {
            error = where + "expected {\"target\": \"#id\", \"call\": \"Component.Operation\"}";
            return false;
        }
        // Unknown keys are refused so that a misspelt optional key, such as "args" for "arg", is
        // reported instead of silently dropping the argument.
        for (auto it = h.begin(); it != h.end(); ++it) {
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
                error = where + "unknown key \"" + it.key() + "\"";
                return false;
            }
        }
        if (!h.contains("call") || !h["call"].is_string()) {
            error = where + "needs \"call\": \"Component.Operation\"";
            return false;
        }
        const std::string call = h["call"].get<std::string>();
        const TypeInfo* type = nullptr;
        const OpInfo* op = nullptr;
        std::string callError;
        // The call is resolved before the target because "Slider.SetValue" tells which component
        // type the target reference has to be resolved against.
        if (!ResolveCall(r.registry(), call, type, op, callError)) {
            error = where + callError;
            return false;
        }
        Handler handler;
        handler.type = type;
        handler.op = op;
        handler.call = call;
        if (!h.contains("target")) {
            error = where + "needs \"target\": \"#id\"";
            return false;
        }
        AnyRef target;
        std::string refError;
        if (!ReadRef(h["target"], scope, type, r, target, refError)) {
            error = where + refError;
            return false;
        }
        // ReadRef accepts null as "no reference", which is fine for a field but not for a handler,
        // so it is turned into an error here.
        if (h["target"].is_null()) {
            error = where + "needs \"target\": \"#id\"";
            return false;
        }
        // Only the object is kept, not the component; InvokeHandlers looks the component up again
        // by `type` each time the handler fires.
        handler.target = target.object();
        // Without "arg" the handler keeps its default argument. true and false are stored as the
        // numbers 1 and 0, so an operation cannot tell them from written numbers.
        if (h.contains("arg")) {
            const json& a = h["arg"];
            if (a.is_number())
                handler.arg = OpArg::Number(a.get<double>());
            else if (a.is_string())
                handler.arg = OpArg::String(a.get<std::string>());
            else if (a.is_boolean())
                handler.arg = OpArg::Number(a.get<bool>() ? 1.0 : 0.0);
            else {
                error = where + "\"arg\" must be a number or a string";
                return false;
            }
        }
        out.push_back(std::move(handler));
    }
    return true;
}

// Decodes one value into `addr`, which must point at the C++ type that belongs to f.kind, since
// the casts are unchecked. A case that breaks out of the switch gets the generic "expected ...,
// got ..." message at the end; a case that returns false has set, or had its callee set, a more
// specific error.
bool DecodeElement(const FieldInfo& f, const json& v, int scope, void* addr, Resolver& r,
                   std::string& error) {
    switch (f.kind) {
    case FieldKind::Bool:
        if (!v.is_boolean()) break;
        *static_cast<bool*>(addr) = v.get<bool>();
        return true;
    case FieldKind::Int: {
        if (!v.is_number()) break;
        const double d = v.get<double>();
        // A float without a fraction counts as whole: 2.0 is stored as 2, while 2.5 is an error.
        if (v.is_number_float() && d != std::floor(d)) {
            error = "expected a whole number, got " + Describe(v);
            return false;
        }
        // Both 32-bit limits are exact in double, so 2147483647 passes and 2147483648 fails. A
        // 64-bit integer that was rounded on its way to double still lies far outside, so the
        // narrowing casts below only see values that fit.
        if (!(d >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
              d <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
            error = "number out of the 32-bit range: " + Describe(v);
            return false;
        }
        *static_cast<std::int32_t*>(addr) = v.is_number_integer()
                                                ? static_cast<std::int32_t>(v.get<std::int64_t>())
                                                : static_cast<std::int32_t>(d);
        return true;
    }
    case FieldKind::Float:
        // Numbers beyond float's range, such as 1e39, also end up in the generic "expected a
        // number" message.
        if (!ReadFloatValue(v, *static_cast<float*>(addr))) break;
        return true;
    case FieldKind::String:
        if (!v.is_string()) break;
        *static_cast<std::string*>(addr) = v.get<std::string>();
        return true;
    case FieldKind::Vec2: {
        float xy[2];
        std::size_t n = 0;
        if (!ReadFloats(v, 2, 2, xy, n)) break;
        *static_cast<Vec2*>(addr) = {xy[0], xy[1]};
        return true;
    }
    case FieldKind::Vec3: {
        float xyz[3] = {0, 0, 0};
        std::size_t n = 0;
        // [x, y] is enough: xyz starts as zeros, so z becomes 0.
        if (!ReadFloats(v, 2, 3, xyz, n)) break;
        *static_cast<Vec3*>(addr) = {xyz[0], xyz[1], xyz[2]};
        return true;
    }
    case FieldKind::Color:
        if (!ReadColor(v, *static_cast<Color*>(addr))) break;
        return true;
    case FieldKind::Sprite:
    // Null and "" both store an empty name, meaning no asset, and skip the lookup. Any other name
    // has to be known to the resolver at decode time, so a misspelt asset fails here and not when
    // it is first drawn or played.
    case FieldKind::Clip: {
        const bool sprite = f.kind == FieldKind::Sprite;
        std::string name;
        if (v.is_string())
            name = v.get<std::string>();
        else if (!v.is_null())
            break;
        if (!name.empty() && sprite) {
            // SpriteProblem returns the reason as text, empty when the sprite is good, so a sprite
            // error can say more than that the name is missing.
            std::string problem = r.SpriteProblem(name);
            if (!problem.empty()) {
                error = std::move(problem);
                return false;
            }
        }
        if (!name.empty() && !sprite && !r.HasSound(name)) {
            error = "no sound named \"" + name + "\"";
            return false;
        }
        if (sprite)
            static_cast<Sprite*>(addr)->name = name;
        else
            static_cast<AudioClip*>(addr)->name = name;
        return true;
    }
    // The only mixer name accepted is "Master"; null and "" store an empty name.
    case FieldKind::Mixer: {
        std::string name;
        if (v.is_string())
            name = v.get<std::string>();
        else if (!v.is_null())
            break;
        if (!name.empty() && name != "Master") {
            error = "no audio mixer named \"" + name + "\" (there is \"Master\")";
            return false;
        }
        static_cast<MixerRef*>(addr)->name = name;
        return true;
    }
    case FieldKind::Template: {
        // Reset before any check, so null, "" and every failure leave an empty reference instead
        // of the previous template.
        auto* t = static_cast<TemplateRef*>(addr);
        *t = TemplateRef();
        // Read in place: every spawn of a template decodes its fields again.
        if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) return true;
        // The empty string was already accepted above, so reading character 0 is valid here.
        if (!v.is_string() || v.get_ref<const std::string&>()[0] != '@') {
            error = "expected a \"@Template\" reference, got " + Describe(v);
            return false;
        }
        // A view into the JSON string itself, without the "@", so no copy is made until the name
        // is stored in the reference.
        const std::string_view name = std::string_view(v.get_ref<const std::string&>()).substr(1);
        const TemplateDef* def = r.Template(name, error);
        if (def == nullptr) return false;
        t->name.assign(name);
        // The reference stores a plain pointer to the resolver's definition and does not own it;
        // the definition has to live as long as the reference is used.
        t->def = def;
        return true;
    }
    case FieldKind::Object: {
        AnyRef ref;
        if (!ReadRef(v, scope, nullptr, r, ref, error)) return false;
        *static_cast<ObjectRef*>(addr) = ref.object();
        return true;
    }
    case FieldKind::Component: {
        // The field knows its target only as a C++ type, and this lookup turns that into the
        // registered TypeInfo. It happens during decoding, so the target type may be registered
        // after the type that holds the field.
        const TypeInfo* type = r.registry().Find(*f.refType);
        if (type == nullptr) {
            error = "references a component type that is not registered";
            return false;
        }
        AnyRef ref;
        if (!ReadRef(v, scope, type, r, ref, error)) return false;
        *static_cast<AnyRef*>(addr) = ref;
        return true;
    }
    case FieldKind::Handlers:
        return DecodeHandlers(v, scope, *static_cast<HandlerList*>(addr), r, error);
    // Custom fields exist only for dumps: EncodeField reads them through their function, and there
    // is no member to write to.
    case FieldKind::Custom:
        error = "is read-only";
        return false;
    }
    static const char* const kExpected[] = {"true or false",
                                            "a whole number",
                                            "a number",
                                            "a string",
                                            "[x, y]",
                                            "[x, y] or [x, y, z]",
                                            "[r, g, b(, a)] or \"#rrggbb\"",
                                            "a sprite name",
                                            "a sound name",
                                            "\"Master\"",
                                            "",
                                            "",
                                            "",
                                            "",
                                            ""};
    // kExpected is indexed by the numeric value of FieldKind, so its entries must follow the
    // enum's order. The empty strings only hold the places of kinds that never break out of the
    // switch; a new kind that does needs its own text here.
    error = std::string("expected ") + kExpected[static_cast<int>(f.kind)] + ", got " + Describe(v);
    return false;
}

// An empty or dead reference gives an empty path, so callers need no check of their own.
std::string PathOf(const ObjectRef& ref) {
    const GameObject* o = ref.get();
    return o != nullptr ? o->path() : std::string();
}

// The reading counterpart of DecodeElement, with the same rule that `addr` must match f.kind.
json EncodeElement(const FieldInfo& f, const void* addr) {
    switch (f.kind) {
    case FieldKind::Bool:
        return *static_cast<const bool*>(addr);
    case FieldKind::Int:
        return *static_cast<const std::int32_t*>(addr);
    case FieldKind::Float:
        return *static_cast<const float*>(addr);
    case FieldKind::String:
        return *static_cast<const std::string*>(addr);
    case FieldKind::Vec2: {
        const auto& v = *static_cast<const Vec2*>(addr);
        return json::array({v.x, v.y});
    }
    case FieldKind::Vec3: {
        const auto& v = *static_cast<const Vec3*>(addr);
        return json::array({v.x, v.y, v.z});
    }
    case FieldKind::Color: {
        const auto& c = *static_cast<const Color*>(addr);
        return json::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Sprite:
        return static_cast<const Sprite*>(addr)->name;
    case FieldKind::Clip:
        return static_cast<const AudioClip*>(addr)->name;
    case FieldKind::Mixer:
        return static_cast<const MixerRef*>(addr)->name;
    // The name was stored without its "@", so a dump shows the bare template name, or null for
    // none.
    case FieldKind::Template: {
        const auto& t = *static_cast<const TemplateRef*>(addr);
        return t.empty() ? json(nullptr) : json(t.name);
    }
    case FieldKind::Object: {
        const auto& o = *static_cast<const ObjectRef*>(addr);
        return o ? json(PathOf(o)) : json(nullptr);
    }
    case FieldKind::Component: {
        const auto& c = *static_cast<const AnyRef*>(addr);
        return c ? json(PathOf(c.object())) : json(nullptr);
    }
    // Each handler becomes one string, "Path:Component.Operation", followed by a space and its
    // argument if it has one. A numeric 0.25 sent to a slider reads "Menu/Volume:Slider.SetValue
    // 0.25"; an absent target is written as "null".
    case FieldKind::Handlers: {
        json out = json::array();
        for (const auto& h : *static_cast<const HandlerList*>(addr)) {
            std::string s = (h.target ? PathOf(h.target) : std::string("null")) + ":" + h.call;
            if (h.arg.kind == OpArg::Kind::Number)
                s += " " + json(h.arg.number).dump();
            else if (h.arg.kind == OpArg::Kind::String)
                s += " " + h.arg.text;
            out.push_back(s);
        }
        return out;
    }
    case FieldKind::Custom:
        break;
    }
    return nullptr;
}

json EncodeDump(const DumpValue& v) {
    // Every alternative of DumpValue other than null is converted to JSON implicitly, so a type
    // added to the variant must be convertible or this stops compiling.
    return std::visit(
        [](const auto& x) -> json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::nullptr_t>)
                return nullptr;
            else
                return x;
        },
        v);
}

} // namespace

// On failure `error` says what is wrong but not which field it was, apart from the item index for
// lists; naming the field is left to the caller.
bool DecodeField(const FieldInfo& field, const json& value, int scope, Component& target,
                 Resolver& resolver, std::string& error) {
    void* addr = field.locate(target);
    if (!field.list) return DecodeElement(field, value, scope, addr, resolver, error);
    if (!value.is_array()) {
        error = "expected a list, got " + Describe(value);
        return false;
    }
    // The list is sized once, before the loop, and each item is then decoded in place. An empty
    // array empties the list. If item 2 fails, items 0 and 1 hold their new values and the list
    // keeps its new length.
    field.listOps->resize(addr, value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!DecodeElement(field, value[i], scope, field.listOps->at(addr, i), resolver, error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    return true;
}

json EncodeField(const FieldInfo& field, const Component& component) {
    // Must come before Locate: a custom field's value comes from a function called on the
    // component, not from a member address.
    if (field.kind == FieldKind::Custom) return EncodeDump(field.custom(component));
    const void* addr = field.Locate(component);
    if (!field.list) return EncodeElement(field, addr);
    json out = json::array();
    const std::size_t n = field.listOps->size(addr);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(EncodeElement(field, field.listOps->atConst(addr, i)));
    return out;
}

// Disabled components are included, told apart by "enabled". Components keep the object's order,
// but field keys come out sorted by name, because nlohmann's default json object is an ordered
// map; registration order does not show.
json EncodeObject(const GameObject& object) {
    json o;
    o["id"] = object.id();
    o["path"] = object.path();
    o["name"] = object.name();
    o["tag"] = object.tag();
    o["active"] = object.activeSelf();
    o["activeInHierarchy"] = object.activeInHierarchy();
    const Vec3 p = object.position();
    o["position"] = json::array({p.x, p.y, p.z});
    json comps = json::array();
    for (const auto& c : object.components()) {
        json cj;
        cj["type"] = c->type().name;
        cj["enabled"] = c->enabled();
        json fields = json::object();
        for (const auto& f : c->type().fields)
            fields[f.name] = EncodeField(f, *c);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    return o;
}

// Gives other files the file-local reader, so colours outside component fields follow the same
// rules.
bool ReadColorValue(const json& value, Color& out) {
    return ReadColor(value, out);
}

} // namespace platform
