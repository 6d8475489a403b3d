#pragma once

// How shop screens, icons and displays show one thing out of several: by the active flags
// of scene objects, rewritten from the state they show.

#include "platform/Handles.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace platform {
class Button;
}

namespace game {

// Sets every active flag of the row, in order, only the one at `chosen` active (none when
// `chosen` is past the end). Absent objects are skipped.
void ShowOnly(std::initializer_list<platform::ObjectRef> row, std::size_t chosen);

// Shows or hides a button by its scene object; an absent button is left alone.
void SetShown(const platform::Ref<platform::Button>& button, bool shown);

// The position, in a row that starts with the default item, of a stored selection number:
// 1..9 are the items after the default, every other value (0 while missing, 10) the default.
std::size_t SelectionIndex(std::int32_t number);

} // namespace game
