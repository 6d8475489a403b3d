#pragma once
// Component fields to and from the JSON of scene files and dumps.

#include "platform/scene/Registry.h"

#include <nlohmann/json_fwd.hpp>

namespace platform {

// A registered field's current value as JSON, as dumps show it: numbers, strings,
// [x, y(, z)] vectors, [r, g, b, a] colours, asset names, object paths (null when
// absent), handler lists as ["Path:Component.Operation", ...].
nlohmann::json EncodeField(const FieldInfo& field, const Component& component);

// The whole object as dumps show it: id, path, tag, active, world position, components
// with their enabled flags and every registered field.
nlohmann::json EncodeObject(const GameObject& object);

// A colour as scene files write it: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
bool ReadColorValue(const nlohmann::json& value, Color& out);

} // namespace platform
