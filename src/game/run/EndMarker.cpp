/*
 * Steps the marker along each frame and turns its contact with the player into the end of the run,
 * by way of the character's health rather than a direct call to a menu.
 */
#include "game/run/EndMarker.h"

#include "game/progress/StoredKeys.h"
#include "game/run/Mover.h"
#include "game/run/PlayerController.h"
#include "game/run/RunLookups.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {
// Enough to end the run whatever the hearts were.
constexpr std::int32_t kFinishingBlow = 100;
} // namespace

void EndMarker::Register(platform::Registry& registry) {
    registry.Add<EndMarker>("End").field("endEffect", &EndMarker::endEffect);
}

void EndMarker::OnFrame() {
    MarkerStep(*this);
}

void EndMarker::OnContact(std::string_view otherTag) {
    if (otherTag != "Player") return;
    if (PlayerController* character = TouchedCharacter(engine()))
        character->health = platform::SaturatingSub(character->health, kFinishingBlow);
    engine().Spawn(endEffect, gameObject().position());
    // Outside the character check, so completion is recorded even when TouchedCharacter returns
    // null.
    engine().store().SetInt(keys::kFinalLevelDone, 1);
    engine().Destroy(gameObject());
}

} // namespace game
