/*
 * Looks up registered component types, fields and operations by name, and runs the handlers wired
 * to them. ResolveCall turns "Component.Operation" into pointers when a handler is decoded;
 * InvokeHandlers later follows them with no further name lookup. The Arg functions convert a
 * loosely typed argument to the type an operation wants, and fall back to a default instead of
 * failing.
 */
#include "platform/scene/Registry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Numeric.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// Compares C++ types, not names, for callers that hold only a type_info, such as component
// reference fields.
const TypeInfo* Registry::Find(const std::type_info& cpp) const {
    for (const auto& t : types_)
        if (*t->cppType == cpp) return t.get();
    return nullptr;
}

// Splits at the first dot: "A.B.C" gives "A" and "B.C". ".Click" and "Button." fail and leave the
// outputs untouched.
bool SplitCall(std::string_view call, std::string& typeName, std::string& opName) {
    const auto dot = call.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size()) return false;
    typeName = std::string(call.substr(0, dot));
    opName = std::string(call.substr(dot + 1));
    return true;
}

// When only the operation is unknown, `type` stays set while `op` is null, so go by the return
// value.
bool ResolveCall(const Registry& registry, std::string_view call, const TypeInfo*& type,
                 const OpInfo*& op, std::string& error) {
    type = nullptr;
    op = nullptr;
    std::string typeName, opName;
    if (!SplitCall(call, typeName, opName)) {
        // Both scene handlers and scripts name this part "call".
        error = "\"call\" must read \"Component.Operation\", got \"" + std::string(call) + "\"";
        return false;
    }
    type = registry.Find(typeName);
    if (type == nullptr) {
        error = "unknown component type \"" + typeName + "\"";
        return false;
    }
    op = type->FindOp(opName);
    if (op == nullptr) {
        error = typeName + " has no operation \"" + opName + "\"";
        return false;
    }
    return true;
}

void InvokeHandlers(const HandlerList& list, const OpArg* value) {
    // Copy: a handler may change the list it came from (a scene load, a re-wired button).
    const HandlerList copy = list;
    for (const auto& h : copy) {
        GameObject* target = h.target.get();
        // Checked at each handler's turn, so a target that an earlier handler removed is skipped.
        if (target == nullptr || h.op == nullptr || h.type == nullptr) continue;
        Component* c = target->GetComponent(*h.type);
        if (c == nullptr) continue;
        // A given `value` replaces the stored argument for every handler in the list.
        h.op->call(*c, value != nullptr ? *value : h.arg);
    }
}

namespace detail {
// strtod reads a leading number and ignores the rest: "2.5x" gives 2.5, "abc" gives 0.
double ArgNumber(const OpArg& a) {
    if (a.kind == OpArg::Kind::Number) return a.number;
    if (a.kind == OpArg::Kind::String) return std::strtod(a.text.c_str(), nullptr);
    return 0.0;
}

std::int32_t ArgInt(const OpArg& a) {
    return TruncateToInt32(ArgNumber(a));
}

float ArgFloat(const OpArg& a) {
    // Only a word such as "nan" or "inf" gets here unfinite; no operation wants those.
    const double d = ArgNumber(a);
    if (std::isnan(d)) return 0.0f;
    // Converting a double beyond float's range is undefined, so "1e39" becomes FLT_MAX.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

// The words are tested first because "true" read as a number would be 0.
bool ArgBool(const OpArg& a) {
    if (a.kind == OpArg::Kind::String && a.text == "true") return true;
    if (a.kind == OpArg::Kind::String && a.text == "false") return false;
    return ArgNumber(a) != 0.0;
}

std::string ArgText(const OpArg& a) {
    if (a.kind == OpArg::Kind::String) return a.text;
    if (a.kind != OpArg::Kind::Number) return {};
    // As the number would be written: "2", "0.25", "-1e+21".
    return ShortestDecimal(a.number);
}
} // namespace detail

} // namespace platform
