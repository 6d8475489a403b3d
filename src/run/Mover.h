#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handles.h"
#include "run/SpeedSchedules.h"
#include "run/TimeTable.h"

#include <cstddef>

namespace game {

// Moves an object under a parent left (towards negative x) by `distance`.
void MoveLeftUnderParent(platform::GameObject& object, float distance);

// Moves an object left (towards negative x) by `distance`.
inline void MoveLeft(platform::GameObject& object, float distance) {
    // A root's world position is its own: the same sum, without the walk up.
    if (object.parent() != nullptr) {
        MoveLeftUnderParent(object, distance);
        return;
    }
    platform::Vec3 p = object.localPosition();
    p.x -= distance;
    object.SetLocalPosition(p);
}

// The frame step of the end and finish markers: a constant 1.4 units a second to the left
// from their very first frame, with no schedule and no look at the character.
void MarkerStep(platform::Component& marker);

// The frame step of every scheduled mover (hazards and coins):
// 1. scroll left with the speed set in the previous frame step, so that a new mover
//    stands still in its first frame;
// 2. once the character's object is gone, disable the mover and leave it where it is;
// 3. take the speed from the schedule; a time exactly on a bound changes nothing, and a
//    row that says so (the final level after 182 s) removes the mover instead.
// `row` is the mover's place in its schedule, kept from one frame step to the next.
// Inline: every hazard and coin runs it every frame.
inline void ScheduledMoverStep(platform::Component& mover, const platform::ObjectRef& player,
                               float& speed, float speedGrowth,
                               const TimeTable<SpeedStep>& schedule, std::size_t& row) {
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
