#include "game/run/Mover.h"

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
    MoveLeft(marker.gameObject(), kMarkerSpeed * marker.engine().deltaTime());
}

// What most movers of a frame share: one character, one schedule and, the time standing
// still through the frame steps, one answer from it. Only a mover's own object and state
// change in its step (a removal waits for the end of the frame), so an answer worked out
// for one mover holds for the next with the same character, or schedule and row.
struct ScheduledMover::Memo {
    platform::ObjectRef player;
    bool playerThere = false;
    const TimeTable<SpeedStep>* schedule = nullptr;
    std::size_t rowBefore = 0;
    std::size_t rowAfter = 0;
    const SpeedStep* step = nullptr;
};

inline void ScheduledMover::Step(platform::Engine& engine, platform::GameObject& object, float dt,
                                 float t, Memo& memo) {
    MoveLeft(object, speed * dt);
    if (!(player == memo.player)) {
        memo.player = player;
        memo.playerThere = player.get() != nullptr;
    }
    if (!memo.playerThere) {
        SetEnabled(false);
        return;
    }
    if (schedule_ != memo.schedule || row_ != memo.rowBefore) {
        memo.schedule = schedule_;
        memo.rowBefore = row_;
        memo.step = schedule_->Find(t, row_);
        memo.rowAfter = row_;
    } else {
        row_ = memo.rowAfter;
    }
    const SpeedStep* step = memo.step;
    if (step == nullptr) return;
    if (step->expire)
        engine.Destroy(object);
    else
        speed = speedGrowth * step->factor;
}

void ScheduledMover::OnStart() {
    player = engine().FindWithTag("Player");
}

void ScheduledMover::OnFrame() {
    platform::Engine& e = engine();
    Memo memo;
    Step(e, gameObject(), e.deltaTime(), e.levelTime(), memo);
}

void ScheduledMover::StepBatch(const platform::FrameBatch& whole) {
    // A copy of its own: the steps' stores cannot reach it, so its fields stay in registers.
    const platform::FrameBatch batch = whole;
    platform::Engine& engine = batch.engine();
    const float dt = engine.deltaTime();
    const float t = engine.levelTime();
    Memo memo;
    for (std::size_t k = 0; k < batch.size(); ++k) {
        const platform::FrameStepEntry& e = batch[k];
        if (!platform::FrameStepDue(e)) continue;
        static_cast<ScheduledMover*>(e.component)->Step(engine, *e.object, dt, t, memo);
    }
}

} // namespace game
