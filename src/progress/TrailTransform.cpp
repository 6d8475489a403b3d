#include "progress/TrailTransform.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace game {

namespace {

// Whether `object` is `node` or one of its ancestors: attaching it there would make the
// hierarchy a loop.
bool IsSelfOrAncestor(const platform::GameObject& object, const platform::GameObject* node) {
    for (; node != nullptr; node = node->parent())
        if (node == &object) return true;
    return false;
}

} // namespace

void TrailTransform::OnCreate() {
    trail = engine().FindWithTag("Trail");
    // A scene without an active trail has nothing to attach.
    auto* object = trail.get();
    if (object == nullptr || IsSelfOrAncestor(*object, &gameObject())) return;
    object->SetParent(&gameObject(), true);
}

void TrailTransform::Register(platform::Registry& registry) {
    registry.Add<TrailTransform>("TrailTransform").field("trail", &TrailTransform::trail);
}

} // namespace game
