/*
 * Switches between menu pages by index, keeping page visibility, tab sprites and the current index
 * in step through Show.
 */
#include "game/menus/MenuPages.h"

#include "game/progress/Visibility.h"
#include "platform/scene/Registry.h"

#include <cstddef>

namespace game {

void MenuPages::OnStart() {
    // A first page outside the list leaves the pages as the scene set them and the current index
    // at -1.
    Show(firstPage);
}

void MenuPages::Show(std::int32_t page) {
    // With three pages, 0 to 2 pass while -1 and 3 return; an empty list refuses every index.
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size()) return;
    current_ = page;
    for (std::size_t i = 0; i < pages.size(); ++i)
        SetShown(pages[i], i == static_cast<std::size_t>(page));
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (auto* tab = tabs[i].get())
            tab->sprite = i == static_cast<std::size_t>(page) ? currentTabSprite : tabSprite;
}

void MenuPages::Register(platform::Registry& registry) {
    registry.Add<MenuPages>("MenuPages")
        .field("pages", &MenuPages::pages)
        .field("tabs", &MenuPages::tabs)
        .field("tabSprite", &MenuPages::tabSprite)
        .field("currentTabSprite", &MenuPages::currentTabSprite)
        .field("firstPage", &MenuPages::firstPage)
        .state("current", &MenuPages::current_)
        .op("Show", &MenuPages::Show);
}

} // namespace game
