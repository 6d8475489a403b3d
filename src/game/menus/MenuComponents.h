#pragma once

namespace platform {
class Engine;
class Registry;
} // namespace platform

namespace game {

void RegisterMenuComponents(platform::Registry& registry);

} // namespace game
