/*
 * Shows one item of a row by position, and derives such a position from a stored number.
 */
#include "game/progress/Visibility.h"

namespace game {

void ShowOnly(std::initializer_list<platform::ObjectRef> row, std::size_t chosen) {
    std::size_t i = 0;
    // The count advances past unset references too, so later items keep their positions.
    for (const auto& item : row)
        SetShown(item, i++ == chosen);
}

std::size_t SelectionIndex(std::int32_t number) {
    return number >= 1 && number <= 9 ? static_cast<std::size_t>(number) : 0;
}

} // namespace game
