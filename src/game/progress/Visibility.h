#pragma once

// How shops, menus, icons and displays show things: by the active flags of scene objects,
// the enabled flags of components and the texts of labels, rewritten from the state they
// show. A reference left unset in a scene (or whose object is gone) is skipped rather than
// dereferenced.

#include "platform/core/GameObject.h"
#include "platform/core/Handles.h"
#include "platform/ui/Text.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace game {

inline void SetShown(const platform::ObjectRef& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
}

// Shows or hides a component (a button, a label) by its scene object.
template <class C> void SetShown(const platform::Ref<C>& component, bool shown) {
    if (auto* c = component.get()) c->gameObject().SetActive(shown);
}

template <class C> void SetComponentEnabled(const platform::Ref<C>& component, bool on) {
    if (auto* c = component.get()) c->SetEnabled(on);
}

inline void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
    if (auto* t = label.get()) t->text = std::move(text);
}

// Sets every active flag of the row, in order, only the one at `chosen` active (none when
// `chosen` is past the end).
void ShowOnly(std::initializer_list<platform::ObjectRef> row, std::size_t chosen);

// The position, in a row that starts with the default item, of a stored selection number:
// 1..9 are the items after the default, every other value (0 while missing, 10) the default.
std::size_t SelectionIndex(std::int32_t number);

} // namespace game
