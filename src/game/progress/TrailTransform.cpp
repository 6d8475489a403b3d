#include "game/progress/TrailTransform.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

void TrailTransform::OnCreate() {
    trail = engine().FindWithTag("Trail");
    // A scene without an active trail has nothing to attach.
    auto* object = trail.get();
    // SetParent refuses a trail that is this object or one of its parents.
    if (object != nullptr) object->SetParent(&gameObject(), true);
}

void TrailTransform::Register(platform::Registry& registry) {
    registry.Add<TrailTransform>("TrailTransform").field("trail", &TrailTransform::trail);
}

} // namespace game
