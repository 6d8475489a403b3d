#pragma once
// The base of every component and the steps the engine runs it through.

#include "platform/core/Handles.h"

#include <cstdint>
#include <string_view>

namespace platform {

class Engine;
class GameObject;
struct TypeInfo;

// Base of every component. The engine drives it through four hooks; a component
// overrides only those it uses. The full frame order is Engine::Frame's.
//
// - OnCreate: the creation step. Runs once, when the object is first active in the
//   hierarchy: at scene load (after every object of the scene exists and every field
//   is set, before any start step), at once when spawned, or when an inactive object is
//   first activated. It runs whether or not the component is enabled.
// - OnStart: the start step. Runs once, at the start of the first frame in which the
//   component has had its creation step, is enabled and sits on an active object; so a
//   component spawned during a frame step starts in the next frame.
// - OnFrame: the frame step. Runs every frame after the start step while the component
//   is enabled and its object is active in the hierarchy, also at time scale 0.
// - OnContact: the contact step. Runs when the object's trigger collider begins to
//   touch another one (only while the frame time is above 0), with the other object's
//   tag; also while the component is disabled, and on objects marked for removal.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    bool enabled() const { return enabled_; }
    // A component that disables itself still finishes the step it is in.
    void SetEnabled(bool on) { enabled_ = on; }

    GameObject& gameObject() const { return *owner_; }
    Engine& engine() const;
    const TypeInfo& type() const { return *type_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

    // A weak reference to this component.
    AnyRef self() const;
    template <class T> Ref<T> selfAs(T* derived) const { return Ref<T>(self().object(), derived); }

  protected:
    virtual void OnCreate() {}
    virtual void OnStart() {}
    // The base has no frame step, and says so the first time it is called: the engine then
    // passes the component by in later frames (most components have no frame step).
    virtual void OnFrame() { frameless_ = true; }
    virtual void OnContact(std::string_view otherTag) { (void)otherTag; }

  private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool frameless_ = false;
};

} // namespace platform
