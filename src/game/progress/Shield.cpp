/*
 * Runs a timed shield that its button starts. OnStart hides the shield, collider and label and
 * fixes the duration; EnableShield shows them, schedules the removal of both objects and hides the
 * button; OnFrame then counts down. The label's enabled flag doubles as the running flag, so the
 * time stays whole until the shield goes up.
 */
#include "game/progress/Shield.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "game/progress/Visibility.h"

#include <cstdint>

namespace game {

void Shield::OnStart() {
    SetShown(shield, false);
    SetShown(shieldCollider, false);
    SetComponentEnabled(shieldWork, false);
    if (auto* button = shieldButton.get()) {
        // The button may outlive this component; the handle reads absent then.
        auto me = selfAs(this);
        button->AddListener([me] {
            if (auto* s = me.get()) s->EnableShield();
        });
    }
    // A start time of 5 at level 3 gives 8 seconds. The level is read once, so a later change does
    // not alter this duration.
    timeOfWork = startTimeShield + static_cast<float>(engine().store().GetInt(nameShield));
}

void Shield::EnableShield() {
    SetShown(shield, true);
    SetShown(shieldCollider, true);
    // Both removals take the full duration, before OnFrame begins to reduce it.
    if (auto* object = shield.get()) engine().Destroy(*object, timeOfWork);
    if (auto* object = shieldCollider.get()) engine().Destroy(*object, timeOfWork);
    SetShown(shieldButton, false);
    SetComponentEnabled(shieldWork, true);
}

void Shield::OnFrame() {
    auto* label = shieldWork.get();
    if (shield.get() != nullptr && label != nullptr && label->enabled() && timeOfWork > 0.0f &&
        shieldCollider.get() != nullptr) {
        timeOfWork -= engine().deltaTime();
        // Truncation drops the fraction: 7.9 shows as 7, and the last second shows as 0.
        label->text = platform::FormatInt(platform::TruncateToInt32(timeOfWork));
    } else if (label != nullptr) {
        label->SetEnabled(false);
    }
}

void Shield::Register(platform::Registry& registry) {
    registry.Add<Shield>("Shield")
        .field("shieldCollider", &Shield::shieldCollider)
        .field("shield", &Shield::shield)
        .field("shieldButton", &Shield::shieldButton)
        .field("shieldWork", &Shield::shieldWork)
        .state("timeOfWork", &Shield::timeOfWork)
        .field("startTimeShield", &Shield::startTimeShield)
        .field("nameShield", &Shield::nameShield)
        .op("EnableShield", &Shield::EnableShield);
}

} // namespace game
