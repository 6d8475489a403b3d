#include "run/Mover.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void MoveLeft(platform::GameObject& object, float distance) {
    // A root's world position is its own: the same sum as below, without the walk up.
    if (object.parent() == nullptr) {
        platform::Vec3 p = object.localPosition();
        p.x -= distance;
        object.SetLocalPosition(p);
        return;
    }
    platform::Vec3 p = object.position();
    p.x -= distance;
    object.SetPosition(p);
}

void MarkerStep(platform::Component& marker) {
    constexpr float kMarkerSpeed = 1.4f;
    MoveLeft(marker.gameObject(), kMarkerSpeed * marker.engine().deltaTime());
}

void ScheduledMoverStep(platform::Component& mover, const platform::ObjectRef& player, float& speed,
                        float speedGrowth, const TimeTable<SpeedStep>& schedule, std::size_t& row) {
    platform::Engine& engine = mover.engine();
    MoveLeft(mover.gameObject(), speed * engine.deltaTime());
    if (player.get() == nullptr) {
        mover.SetEnabled(false);
        return;
    }
    const SpeedStep* step = schedule.Find(engine.levelTime(), row);
    if (step == nullptr) return;
    if (step->expire)
        engine.Destroy(mover.gameObject());
    else
        speed = speedGrowth * step->factor;
}

} // namespace game
