/*
 * Spawns the end marker at its own position in the first frame whose level time has reached 180 s,
 * then switches itself off.
 */
#include "game/spawning/SpawnerLast.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {
constexpr float kEndMarkerTime = 180.0f; // inclusive
} // namespace

void SpawnerLast::Register(platform::Registry& registry) {
    registry.Add<SpawnerLast>("SpawnerLast").field("end", &SpawnerLast::end);
}

void SpawnerLast::OnFrame() {
    if (engine().levelTime() < kEndMarkerTime) return;
    engine().Spawn(end, gameObject().position());
    // Without this, every later frame would spawn another marker.
    SetEnabled(false);
}

} // namespace game
