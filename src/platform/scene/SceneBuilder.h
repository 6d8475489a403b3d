#pragma once
// Builds live objects from checked scene and template definitions.

#include "platform/core/Engine.h"
#include "platform/scene/SceneDef.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Turns checked scene and template definitions into live objects: first every object
// and component, then every field (so references can point anywhere in the file), then
// the creation steps in creation order.
class SceneBuilder final : private Resolver {
  public:
    explicit SceneBuilder(Engine& engine) : engine_(engine) {}
    void BuildScene(const SceneDef& def);
    GameObject* BuildTemplate(const TemplateDef& def, const Vec3& position);

  private:
    GameObject& Create(const ObjectDef& def, GameObject* parent);
    void ApplyFields();

    bool Resolve(int scope, std::string_view id, const TypeInfo* type, AnyRef& out,
                 std::string& error) override;
    const TemplateDef* Template(std::string_view name, std::string& error) override;
    bool HasSprite(std::string_view) override { return true; }
    bool HasSound(std::string_view) override { return true; }
    Registry& registry() override { return engine_.registry(); }

    Engine& engine_;
    std::vector<std::unordered_map<std::string, GameObject*>> scopes_;
    std::vector<std::pair<Component*, const ComponentDef*>> pending_;
};

} // namespace platform
