#include "platform/scene/Registry.h"

#include "platform/core/GameObject.h"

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

const TypeInfo* Registry::Find(const std::type_info& cpp) const {
    for (const auto& t : types_)
        if (*t->cppType == cpp) return t.get();
    return nullptr;
}

void InvokeHandlers(const HandlerList& list, const OpArg* value) {
    // Copy: a handler may change the list it came from (a scene load, a re-wired button).
    const HandlerList copy = list;
    for (const auto& h : copy) {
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
    if (a.kind == OpArg::Kind::String) return std::strtod(a.text.c_str(), nullptr);
    return 0.0;
}

std::int32_t ArgInt(const OpArg& a) {
    const double d = ArgNumber(a);
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

float ArgFloat(const OpArg& a) {
    // Only a word such as "nan" or "inf" gets here unfinite; no operation wants those.
    const double d = ArgNumber(a);
    if (std::isnan(d)) return 0.0f;
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

bool ArgBool(const OpArg& a) {
    if (a.kind == OpArg::Kind::String && a.text == "true") return true;
    if (a.kind == OpArg::Kind::String && a.text == "false") return false;
    return ArgNumber(a) != 0.0;
}

std::string ArgText(const OpArg& a) {
    if (a.kind == OpArg::Kind::String) return a.text;
    if (a.kind != OpArg::Kind::Number) return {};
    // As the number would be written: "2", "0.25", "-1e+21".
    char buffer[32];
    if (std::fabs(a.number) < 0x1p53 && a.number == std::floor(a.number)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", a.number);
        return buffer;
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, a.number);
        if (std::strtod(buffer, nullptr) == a.number) break;
    }
    return buffer;
}
} // namespace detail

} // namespace platform
