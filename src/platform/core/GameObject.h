#pragma once
// Scene objects: name, tag, activity, position, UI rect, children and components.

#include "platform/core/Handles.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Component;
class Engine;
struct TypeInfo;

// A UI object's rect in the 1280x720 reference canvas.
struct UiRect {
    Vec2 anchor{0.5f, 0.5f}; // 0..1 of the parent's rect (or of the canvas)
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos; // offset from the anchor, reference pixels
    Vec2 size{100.0f, 100.0f};
};

class GameObject {
  public:
    GameObject(Engine& engine, std::uint64_t id) : engine_(&engine), id_(id) {}
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Engine& engine() const { return *engine_; }
    // Unique for the life of the process, growing in creation order.
    std::uint64_t id() const { return id_; }
    ObjectRef ref() const { return ref_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    // A root answers inline; the walk up the parents is out of line, so that the loops
    // over many objects stay small.
    bool activeInHierarchy() const { return active_ && (parent_ == nullptr || ParentsActive()); }
    // Activating an object for the first time runs the creation steps beneath it.
    void SetActive(bool active);

    // World position; a child's follows its parent.
    Vec3 position() const { return parent_ == nullptr ? local_ : PositionUnderParents(); }
    void SetPosition(const Vec3& world);
    const Vec3& localPosition() const { return local_; }
    void SetLocalPosition(const Vec3& local) { local_ = local; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents the object; keeps its world position when `keepWorld`. Moving a never
    // activated object under a live, active parent runs its creation steps.
    void SetParent(GameObject* parent, bool keepWorld = true);

    // Names from the root joined by '/'.
    std::string path() const;

    const std::optional<UiRect>& rect() const { return rect_; }
    void SetRect(const UiRect& r) { rect_ = r; }

    bool markedForRemoval() const { return removing_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> Ref<T> GetRef() const {
        T* c = GetComponent<T>();
        return c != nullptr ? Ref<T>(ref_, c) : Ref<T>();
    }

  private:
    friend class Engine;
    friend class SceneBuilder;
    Vec3 PositionUnderParents() const;
    bool ParentsActive() const;
    // What every frame reads comes first, so that it shares a cache line.
    Engine* engine_;
    std::uint64_t id_;
    bool active_ = true;
    bool created_ = false;
    bool removing_ = false;
    GameObject* parent_ = nullptr;
    Vec3 local_;
    std::vector<std::unique_ptr<Component>> components_;
    ObjectRef ref_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<GameObject*> children_;
    std::optional<UiRect> rect_;
};

} // namespace platform
