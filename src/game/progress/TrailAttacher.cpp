#include "game/progress/TrailAttacher.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void TrailAttacher::OnCreate() {
    trail = engine().FindWithTag("Trail");
    // A scene without an active trail has nothing to attach.
    auto* object = trail.get();
    // SetParent refuses a trail that is this object or one of its parents.
    if (object != nullptr) object->SetParent(&gameObject(), true);
}

void TrailAttacher::Register(platform::Registry& registry) {
    registry.Add<TrailAttacher>("TrailTransform").field("trail", &TrailAttacher::trail);
}

} // namespace game
