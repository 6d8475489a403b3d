#include "game/spawning/TutorialSpawner.h"

#include "game/run/RunLookups.h"
#include "game/spawning/TutorialScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <cstddef>

namespace game {

void TutorialSpawner::Register(platform::Registry& registry) {
    registry.Add<TutorialSpawner>("SpawnerFirst")
        .field("spawnObjects", &TutorialSpawner::spawnObjects)
        .field("player", &TutorialSpawner::player)
        .field("arrow", &TutorialSpawner::arrow)
        .state("timeBtwSpawn", &TutorialSpawner::timeBtwSpawn)
        .state("spawnTime", &TutorialSpawner::spawnTime)
        .check([](const TutorialSpawner& spawner, platform::CheckContext& ctx) {
            if (spawner.spawnObjects.size() < static_cast<std::size_t>(kTutorialEntries))
                ctx.Error("spawnObjects", "needs " + platform::FormatInt(kTutorialEntries) +
                                              " templates, one for each step of the tutorial");
        });
}

void TutorialSpawner::OnStart() {
    SetArrow(false);
}

void TutorialSpawner::OnFrame() {
    platform::Engine& e = engine();

    // A death starts the tutorial over. The character's object is removed only at the end
    // of this frame, so its hearts can still be read here whatever the order of the steps.
    if (RunOver(player, character_)) e.ReloadScene();

    if (timeBtwSpawn > 0.0f) {
        timeBtwSpawn -= e.deltaTime();
        return;
    }

    // The level time only picks the row; the countdown alone advances the script. On a
    // bound nothing happens and the spawn is retried next frame.
    const ScriptStep* step = kTutorialScript.Find(e.levelTime(), scriptRow_);
    if (step == nullptr) return;
    const auto entry = static_cast<std::size_t>(step->entry);
    if (entry < spawnObjects.size()) e.Spawn(spawnObjects[entry], gameObject().position());
    if (step->arrow == ScriptStep::Arrow::ShowFirst) SetArrow(true);
    timeBtwSpawn = spawnTime;
    if (step->nextSpawnTime > 0.0f) spawnTime = step->nextSpawnTime;
    if (step->arrow == ScriptStep::Arrow::HideAfter) SetArrow(false);
}

void TutorialSpawner::SetArrow(bool shown) {
    if (platform::GameObject* hint = arrow.get()) hint->SetActive(shown);
}

} // namespace game
