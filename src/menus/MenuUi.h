#pragma once

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Handles.h"
#include "platform/Text.h"

#include <string>

namespace game {

// Small null-safe helpers shared by the menus. A reference left unset in a scene (or
// whose object is gone) is skipped rather than dereferenced.

inline void SetShown(const platform::ObjectRef& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
}

template <class C> void SetShown(const platform::Ref<C>& component, bool shown) {
    if (auto* c = component.get()) c->gameObject().SetActive(shown);
}

template <class C> void SetComponentEnabled(const platform::Ref<C>& component, bool on) {
    if (auto* c = component.get()) c->SetEnabled(on);
}

inline void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
    if (auto* t = label.get()) t->text = std::move(text);
}

} // namespace game
