/*
 * Building runs in two passes over shared state. Create walks the definition depth first, filing
 * objects by id in scopes_ and queueing components with their definitions in pending_; ApplyFields
 * then decodes the queued values, and the decoder can call back into Resolve and Template for what
 * they name. Only after that are the roots handed to the engine for activation. Both entry points
 * set scopes_ up afresh, so ids of one build do not leak into the next, while ApplyFields empties
 * pending_ itself.
 */
#include "platform/scene/SceneBuilder.h"

#include "platform/assets/AssetLibrary.h"

namespace platform {

void SceneBuilder::BuildScene(const SceneDef& def) {
    scopes_.assign(static_cast<std::size_t>(def.scopeCount), {});
    std::vector<GameObject*> roots;
    roots.reserve(def.objects.size());
    for (const auto& o : def.objects)
        roots.push_back(&Create(o, nullptr));
    ApplyFields();
    // Handles rather than pointers: a root whose handle yields nothing by the time its turn comes
    // is skipped.
    std::vector<ObjectRef> refs;
    for (GameObject* r : roots)
        refs.push_back(r->ref());
    for (const ObjectRef& r : refs)
        if (GameObject* obj = r.get()) engine_.Activate(*obj);
}

GameObject* SceneBuilder::BuildTemplate(const TemplateDef& def, const Vec3& position) {
    scopes_.assign(static_cast<std::size_t>(def.scopeCount), {});
    GameObject& root = Create(def.root, nullptr);
    root.SetLocalPosition(position);
    ApplyFields();
    // Taken before activation and looked up after it, so the caller gets null if the object did
    // not survive.
    const ObjectRef ref = root.ref();
    engine_.Activate(root);
    return ref.get();
}

GameObject& SceneBuilder::Create(const ObjectDef& def, GameObject* parent) {
    GameObject& obj = engine_.CreateObject(def.name, parent);
    obj.SetTag(def.tag);
    obj.active_ = def.active;
    obj.SetLocalPosition(def.position);
    if (def.rect) obj.SetRect(*def.rect);
    obj.components_.reserve(def.components.size());
    // An object can have ids in several scopes. Each scope must lie in 0..scopeCount-1, the size
    // given to scopes_.
    for (const auto& [scope, id] : def.ids)
        scopes_[static_cast<std::size_t>(scope)][id] = &obj;
    for (const auto& c : def.components) {
        Component& comp = engine_.AddComponent(obj, *c.type);
        comp.SetEnabled(c.enabled);
        // Points into the definition, which must therefore stay alive and unmoved until
        // ApplyFields has run.
        pending_.emplace_back(&comp, &c);
    }
    for (const auto& child : def.children)
        Create(child, &obj);
    return obj;
}

void SceneBuilder::ApplyFields() {
    for (const auto& [comp, def] : pending_) {
        for (const auto& v : def->values) {
            std::string error;
            // A value that fails to decode costs one warning; the remaining values are still
            // applied.
            if (!DecodeField(*v.field, v.value, v.scope, *comp, *this, error))
                engine_.Warn(comp->gameObject().path() + ": " + comp->type().name + "." +
                             v.field->name + ": " + error);
        }
    }
    pending_.clear();
}

bool SceneBuilder::Resolve(int scope, std::string_view id, const TypeInfo* type, AnyRef& out,
                           std::string& error) {
    const auto& map = scopes_[static_cast<std::size_t>(scope)];
    const auto it = map.find(std::string(id));
    if (it == map.end()) {
        error = "no object with id \"" + std::string(id) + "\"";
        return false;
    }
    GameObject* obj = it->second;
    if (type == nullptr) {
        out = AnyRef(obj->ref(), nullptr);
        return true;
    }
    Component* c = obj->GetComponent(*type);
    if (c == nullptr) {
        error = "\"#" + std::string(id) + "\" has no " + type->name;
        return false;
    }
    out = AnyRef(obj->ref(), c);
    return true;
}

const TemplateDef* SceneBuilder::Template(std::string_view name, std::string& error) {
    std::vector<LoadError> errors;
    const TemplateDef* def = engine_.assets().Template(name, errors);
    if (def == nullptr) error = "no usable template \"@" + std::string(name) + "\"";
    return def;
}

} // namespace platform
