#pragma once
// Weak handles to objects and components that read as absent once they are removed.

#include <cstdint>
#include <vector>

namespace platform {

class GameObject;
class Component;

// The slot table behind weak handles: a handle is an index plus the generation the slot
// had when the handle was made; removing an object bumps the generation.
struct ObjectSlots {
    struct Entry {
        GameObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> freeList;
};

// Weak reference to a scene object. Reads as absent once the object's removal has taken
// effect (end of frame), which is how components tell that "the character is gone".
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(const ObjectSlots* slots, std::uint32_t index, std::uint32_t generation)
        : slots_(slots), index_(index), generation_(generation) {}

    GameObject* get() const {
        if (slots_ == nullptr || index_ >= slots_->entries.size()) return nullptr;
        const auto& e = slots_->entries[index_];
        return e.generation == generation_ ? e.object : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }
    void reset() { *this = ObjectRef(); }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.slots_ == b.slots_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

  private:
    friend class Engine;
    const ObjectSlots* slots_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Weak reference to a component: absent once its object is gone. Components live as long
// as their object, so the object's handle is all the liveness there is to test.
class AnyRef {
  public:
    AnyRef() = default;
    AnyRef(ObjectRef object, Component* component) : object_(object), component_(component) {}
    Component* get() const { return object_.get() != nullptr ? component_ : nullptr; }
    ObjectRef object() const { return object_; }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = AnyRef(); }

  protected:
    ObjectRef object_;
    Component* component_ = nullptr;
};

template <class T> class Ref : public AnyRef {
  public:
    using AnyRef::AnyRef;
    Ref() = default;
    explicit Ref(const AnyRef& any) : AnyRef(any) {}
    T* get() const { return static_cast<T*>(AnyRef::get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

template <class T> using RefList = std::vector<Ref<T>>;

} // namespace platform
