/*
 * Moves the marker each frame until it touches the player, then drains the hearts, spawns the
 * effect, stores the completion value and removes the marker.
 */
#include "game/run/End.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "game/progress/StoredKeys.h"
#include "game/run/Mover.h"
#include "game/run/PlayerController.h"
#include "game/run/RunLookups.h"

namespace game {

namespace {
// Enough to end the run whatever the hearts were.
constexpr std::int32_t kFinishingBlow = 100;
} // namespace

void End::Register(platform::Registry& registry) {
    registry.Add<End>("End").field("endEffect", &End::endEffect);
}

void End::OnFrame() {
    MarkerStep(*this);
}

void End::OnContact(std::string_view otherTag) {
    if (otherTag != "Player") return;
    // Three hearts become -97; saturation keeps an already very low value from wrapping round to a
    // positive one.
    if (PlayerController* character = TouchedCharacter(engine()))
        character->health = platform::SaturatingSub(character->health, kFinishingBlow);
    engine().Spawn(endEffect, gameObject().position());
    engine().store().SetInt(keys::kEnd, 1);
    engine().Destroy(gameObject());
}

} // namespace game
