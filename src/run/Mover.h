#pragma once

#include "platform/core/Handles.h"
#include "run/SpeedSchedules.h"
#include "run/TimeTable.h"

#include <cstddef>

namespace platform {
class Component;
class GameObject;
} // namespace platform

namespace game {

// Moves an object left (towards negative x) by `distance`.
void MoveLeft(platform::GameObject& object, float distance);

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
void ScheduledMoverStep(platform::Component& mover, const platform::ObjectRef& player, float& speed,
                        float speedGrowth, const TimeTable<SpeedStep>& schedule, std::size_t& row);

} // namespace game
