/*
 * Turns scene objects on or off and maps a stored number to a row position.
 */
#include "progress/Visibility.h"

#include "platform/Button.h"
#include "platform/GameObject.h"

namespace game {

void ShowOnly(std::initializer_list<platform::ObjectRef> row, std::size_t chosen) {
    std::size_t i = 0;
    for (const auto& item : row) {
        if (auto* object = item.get()) object->SetActive(i == chosen);
        // Counts absent items too, so a gap does not shift the positions after it.
        ++i;
    }
}

void SetShown(const platform::Ref<platform::Button>& button, bool shown) {
    if (auto* b = button.get()) b->gameObject().SetActive(shown);
}

std::size_t SelectionIndex(std::int32_t number) {
    return number >= 1 && number <= 9 ? static_cast<std::size_t>(number) : 0;
}

} // namespace game
