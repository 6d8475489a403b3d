/*
 * Forwards the address it receives from its registered OpenURL operation to the engine as it is.
 */
#include "game/menus/LinkOpener.h"

#include "platform/core/Engine.h"

namespace game {

void LinkOpener::OpenURL(std::string url) {
    engine().OpenUrl(url);
}

void LinkOpener::Register(platform::Registry& registry) {
    registry.Add<LinkOpener>("Instagram").op("OpenURL", &LinkOpener::OpenURL);
}

} // namespace game
