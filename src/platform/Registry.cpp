/*
 * Finds types, fields and operations by linear search and runs lists of stored handlers on the
 * components they name. A lookup that finds nothing gives null; otherwise the pointer leads into
 * data the registry or the type info still owns. The helpers at the end turn a handler's argument
 * into a number or text.
 */
#include "platform/Registry.h"

#include "platform/GameObject.h"

#include <cstdlib>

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

const TypeInfo* Registry::Find(const std::type_info& cpp) const {
    for (const auto& t : types_)
        if (*t->cppType == cpp) return t.get();
    return nullptr;
}

void InvokeHandlers(const HandlerList& list, const OpArg* value) {
    // Copy: a handler may change the list it came from (a scene load, a re-wired button).
    const HandlerList copy = list;
    for (const auto& h : copy) {
        // Resolved at each handler's own turn; one with no target, operation, type or matching
        // component is skipped and the rest still run.
        GameObject* target = h.target.get();
        if (target == nullptr || h.op == nullptr || h.type == nullptr) continue;
        Component* c = target->GetComponent(*h.type);
        if (c == nullptr) continue;
        h.op->call(*c, value != nullptr ? *value : h.arg);
    }
}

namespace detail {
double ArgNumber(const OpArg& a) {
    if (a.kind == OpArg::Kind::Number) return a.number;
    // Reads the leading number only: "12px" gives 12, and text with no number gives 0.
    if (a.kind == OpArg::Kind::String) return std::strtod(a.text.c_str(), nullptr);
    return 0.0;
}

std::string ArgText(const OpArg& a) {
    if (a.kind == OpArg::Kind::String) return a.text;
    if (a.kind == OpArg::Kind::Number) {
        // Floating-point values get six decimals, so 2.5 becomes "2.500000".
        std::string s = std::to_string(a.number);
        return s;
    }
    return {};
}
} // namespace detail

} // namespace platform
