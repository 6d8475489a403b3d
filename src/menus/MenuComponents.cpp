#include "menus/MenuComponents.h"

#include "platform/Registry.h"

namespace game {

void RegisterMenuComponents(platform::Registry& registry) {
    (void)registry;
}

} // namespace game
