#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <vector>

namespace platform {
class Registry;
}

namespace game {

// The menu's pages: one of `pages` is shown at a time, so a phone's screen holds a few
// large things rather than every shop at once. A tab is marked by its sprite while its
// page is up; pages past the tabs (a question that asks first, say) mark none.
//
// Every page is active while the scene starts, so the shops, the level entries and the
// boards on it all take their start steps then (the default character is owned and
// chosen on a first launch whichever page is up); this component, placed after them,
// then shows the first page.
class MenuPages : public platform::Component {
  public:
    std::vector<platform::ObjectRef> pages;
    platform::RefList<platform::Image> tabs;
    platform::Sprite tabSprite;
    platform::Sprite currentTabSprite;
    std::int32_t firstPage = 0;

    // Shows page `page` (counted from 0) and hides the others; a page outside the list
    // changes nothing.
    void Show(std::int32_t page);

    std::int32_t current() const { return current_; }

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    std::int32_t current_ = -1;
};

} // namespace game
