/*
 * Waits until the level time reaches a fixed mark, then spawns one marker at its own position.
 */
#include "game/spawning/EndMarkerSpawner.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {
constexpr float kEndMarkerTime = 180.0f; // inclusive
} // namespace

void EndMarkerSpawner::Register(platform::Registry& registry) {
    registry.Add<EndMarkerSpawner>("SpawnerLast").field("end", &EndMarkerSpawner::end);
}

void EndMarkerSpawner::OnFrame() {
    if (engine().levelTime() < kEndMarkerTime) return;
    engine().Spawn(end, gameObject().position());
    // Level time stays past the mark, so without this another marker would come every frame.
    SetEnabled(false);
}

} // namespace game
