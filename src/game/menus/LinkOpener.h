#pragma once

#include "platform/core/Component.h"

#include <string>

namespace platform {
class Registry;
}

namespace game {

// Opens an external page whose address the button passes; the game holds none itself.
class LinkOpener : public platform::Component {
  public:
    void OpenURL(std::string url);

    static void Register(platform::Registry& registry);
};

} // namespace game
