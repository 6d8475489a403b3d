/*
 * Passes the address given to its registered OpenURL operation straight to the engine, unchanged.
 */
#include "game/menus/Instagram.h"

#include "platform/core/Engine.h"

namespace game {

void Instagram::OpenURL(std::string url) {
    engine().OpenUrl(url);
}

void Instagram::Register(platform::Registry& registry) {
    registry.Add<Instagram>("Instagram").op("OpenURL", &Instagram::OpenURL);
}

} // namespace game
