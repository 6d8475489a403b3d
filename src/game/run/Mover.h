#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameBatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handles.h"
#include "game/run/SpeedSchedules.h"
#include "game/run/TimeTable.h"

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

// The base of every scheduled mover (hazards and coins): the base speed, the speed it has
// now, its place in its schedule, the character it steers by, and the frame step they all
// share, which runs in batches (a level holds many movers at once).
//
// The frame step:
// 1. scroll left with the speed set in the previous frame step, so that a new mover
//    stands still in its first frame;
// 2. once the character's object is gone, disable the mover and leave it where it is;
// 3. take the speed from the schedule; a time exactly on a bound changes nothing, and a
//    row that says so (the final level after 182 s) removes the mover instead.
class ScheduledMover : public platform::Component {
  public:
    float speedGrowth = 0.0f; // base speed; the schedule multiplies it

    // The batch step of every kind derived from this one (each registers it).
    static void StepBatch(const platform::FrameBatch& batch);

  protected:
    explicit ScheduledMover(const TimeTable<SpeedStep>& schedule) : schedule_(&schedule) {}

    void OnStart() override;
    // The same step, for a mover that runs outside a batch.
    void OnFrame() override;

    platform::ObjectRef player;
    float speed = 0.0f;

  private:
    struct Memo;
    // Inline: the batch runs it for every hazard and coin, every frame.
    void Step(platform::Engine& engine, platform::GameObject& object, float dt, float t,
              Memo& memo);

    const TimeTable<SpeedStep>* schedule_;
    std::size_t row_ = 0; // the schedule's row of the last frame step
};

} // namespace game
