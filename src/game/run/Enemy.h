#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/scene/Registry.h"
#include "game/run/Mover.h"
#include "game/run/SpeedSchedules.h"
#include "game/run/TimeTable.h"

#include <cstdint>
#include <string_view>

namespace game {

// A hazard of the standard levels (tag "Enemy"): scrolls left at its base speed times the
// standard speed schedule; touching the character costs `damage` hearts, touching a
// "Wall" or the shield only takes the hazard out of play.
class Enemy : public ScheduledMover {
  public:
    platform::TemplateRef effect;

    Enemy() : Enemy(kStandardSpeed) {}

    static void Register(platform::Registry& registry);

  protected:
    explicit Enemy(const TimeTable<SpeedStep>& schedule) : ScheduledMover(schedule) {}
    // The fields, state and steps that the final-level twin shares.
    template <class T> static void RegisterAs(platform::Registry& registry, const char* name);

    void OnContact(std::string_view otherTag) override;

  private:
    void SpawnEffect();

    // A shield contact zeroes it, so that a character contact later in the same frame
    // costs nothing; any contact with an unrelated object sets it back to 1.
    std::int32_t damage = 1;
};

template <class T> void Enemy::RegisterAs(platform::Registry& registry, const char* name) {
    registry.Add<T>(name)
        .field("effect", &Enemy::effect)
        .state("player", &Enemy::player)
        .state("damage", &Enemy::damage)
        .state("enemySpeed", &Enemy::speed)
        .field("speedGrowth", &Enemy::speedGrowth)
        .frameBatch(&ScheduledMover::StepBatch);
}

} // namespace game
