/*
 * Moves objects left in world space, by a given distance or at a fixed speed.
 */
#include "run/Mover.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void MoveLeftUnderParent(platform::GameObject& object, float distance) {
    platform::Vec3 p = object.position();
    p.x -= distance;
    object.SetPosition(p);
}

void MarkerStep(platform::Component& marker) {
    constexpr float kMarkerSpeed = 1.4f;
    // A frame of 0.5 s moves the marker 0.7 units.
    MoveLeft(marker.gameObject(), kMarkerSpeed * marker.engine().deltaTime());
}

} // namespace game
