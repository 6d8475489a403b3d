#pragma once
// Scene and template files as parsed definitions, before they are built.

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Parsed scene and template files. A file's "#id"s live in a scope of their own: a
// template copied into a scene as an instance keeps its own ids apart from the scene's,
// while the instance's "set" values and its scene id belong to the scene's scope.
struct FieldValueDef {
    const FieldInfo* field = nullptr;
    nlohmann::json value;
    int scope = 0; // where "#id" references in the value resolve
};

struct ComponentDef {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldValueDef> values;
};

struct ObjectDef {
    std::vector<std::pair<int, std::string>> ids; // (scope, id)
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position; // relative to the parent
    std::optional<UiRect> rect;
    std::vector<ComponentDef> components;
    std::vector<ObjectDef> children;
};

struct TemplateDef {
    std::string name;
    std::string file;
    ObjectDef root;
    int scopeCount = 1;
    // Levels of objects in the root's tree, the templates it holds instances of included.
    int depth = 1;
};

struct SceneDef {
    std::string name;
    std::string file;
    std::vector<ObjectDef> objects;
    int scopeCount = 1;
};

// How field values find what they name: objects of the file's scopes, templates, assets.
// While a file is checked nothing exists yet, and references resolve to empty handles
// once they are known to be good.
class Resolver {
  public:
    virtual ~Resolver() = default;
    // nullptr type: any object. Fills `error` and returns false when the id is unknown
    // or the object has no component of that type.
    virtual bool Resolve(int scope, std::string_view id, const TypeInfo* type, AnyRef& out,
                         std::string& error) = 0;
    virtual const TemplateDef* Template(std::string_view name, std::string& error) = 0;
    virtual bool HasSprite(std::string_view name) = 0;
    // Empty when the sprite exists and its description decodes, else what is wrong.
    virtual std::string SpriteProblem(std::string_view name) {
        return HasSprite(name) ? std::string() : "no sprite named \"" + std::string(name) + "\"";
    }
    virtual bool HasSound(std::string_view name) = 0;
    virtual Registry& registry() = 0;
};

// A file's number as a float: false unless it is a number inside the float range.
bool ReadFloatValue(const nlohmann::json& value, float& out);

// Sets one field of a component from a file's value; false with `error` on a bad value.
bool DecodeField(const FieldInfo& field, const nlohmann::json& value, int scope, Component& target,
                 Resolver& resolver, std::string& error);

} // namespace platform
