#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace platform {

GameObject::~GameObject() = default;

Vec3 GameObject::PositionUnderParents() const {
    // Summed from the object up, in this order on every build: dumps compare exactly.
    Vec3 p = local_;
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_)
        p = p + o->local_;
    return p;
}

bool GameObject::ParentsActive() const {
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active) engine_->OnActivated(*this);
}

void GameObject::SetPosition(const Vec3& world) {
    local_ = parent_ != nullptr ? world - parent_->position() : world;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (const GameObject* o = parent; o != nullptr; o = o->parent_)
        if (o == this) return; // never under one's own child
    const Vec3 world = position();
    if (parent_ != nullptr) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (keepWorld) SetPosition(world);
    // Moved out of an inactive branch into a live, active one: that is its first
    // activation. (A scene or template still being built is activated as a whole later.)
    if (parent_ != nullptr && parent_->created_ && activeInHierarchy()) engine_->OnActivated(*this);
}

std::string GameObject::path() const {
    if (parent_ == nullptr) return name_;
    return parent_->path() + "/" + name_;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

AnyRef Component::self() const {
    return AnyRef(owner_->ref(), const_cast<Component*>(this));
}

} // namespace platform
