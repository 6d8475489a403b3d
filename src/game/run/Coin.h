#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/scene/Registry.h"
#include "game/run/Mover.h"
#include "game/run/SpeedSchedules.h"
#include "game/run/TimeTable.h"

#include <string_view>

namespace game {

// A coin of the standard levels: scrolls like a hazard, on the same speed schedule. Its
// tag alone says which currency it pays, and the paying is the character's business; the
// coin only shows its effect and leaves when the character touches it, and leaves unpaid
// when it runs into a hazard or a "Wall".
class Coin : public ScheduledMover {
  public:
    platform::TemplateRef coinEffect;

    Coin() : Coin(kStandardSpeed) {}

    static void Register(platform::Registry& registry);

  protected:
    explicit Coin(const TimeTable<SpeedStep>& schedule) : ScheduledMover(schedule) {}
    template <class T> static void RegisterAs(platform::Registry& registry, const char* name);

    void OnContact(std::string_view otherTag) override;
};

template <class T> void Coin::RegisterAs(platform::Registry& registry, const char* name) {
    registry.Add<T>(name)
        .field("coinEffect", &Coin::coinEffect)
        .state("player", &Coin::player)
        .state("coinSpeed", &Coin::speed)
        .field("speedGrowth", &Coin::speedGrowth)
        .frameBatch(&ScheduledMover::StepBatch);
}

} // namespace game
