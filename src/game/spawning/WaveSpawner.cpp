#include "game/spawning/WaveSpawner.h"

#include "game/spawning/LaneShuffle.h"
#include "platform/core/Engine.h"

#include <cstddef>

namespace game {

void WaveSpawner::Register(platform::Registry& registry) {
    RegisterAs<WaveSpawner>(registry, "SpawnerEnemies");
}

void WaveSpawner::OnStart() {
    player = engine().FindWithTag("Player");
}

void WaveSpawner::OnFrame() {
    platform::Engine& e = engine();
    const bool running = player.get() != nullptr;
    if (!running) {
        SetEnabled(false);
    } else if (const WaveStep* step = schedule_->Find(e.levelTime(), scheduleRow_)) {
        if (step->stop) {
            // The rest of this step still runs: a wave due now still comes.
            SetEnabled(false);
        } else {
            // Drawn in every matching frame, not only when a wave is due.
            enemiesSpawnAmount = e.random().Range(step->minSize, step->maxSize);
            spawnTime = timeDecrease * step->factor;
        }
    }

    if (timeBtwSpawn > 0.0f || !running) {
        timeBtwSpawn -= e.deltaTime();
        return;
    }
    SpawnWave();
    // The overshoot below zero is dropped: waves lie the interval plus a frame or two apart.
    timeBtwSpawn = spawnTime;
}

void WaveSpawner::SpawnWave() {
    // A scene without hazard templates is refused at load; one that lost them anyway
    // spawns nothing rather than indexing an empty array.
    if (enemies.empty()) return;
    platform::Engine& e = engine();
    ShuffleLanes(e.random(), spawnPoints, laneKeys_, lanes_);
    const std::vector<float>& lanes = lanes_;
    const auto count = static_cast<std::int64_t>(enemiesSpawnAmount);
    for (std::size_t i = 0; static_cast<std::int64_t>(i) < count && i < lanes.size(); ++i) {
        const std::int32_t index = e.random().Range(0, static_cast<std::int32_t>(enemies.size()));
        whereToSpawn = {gameObject().position().x, lanes[i]};
        e.Spawn(enemies[static_cast<std::size_t>(index)], {whereToSpawn.x, whereToSpawn.y, 0.0f});
    }
}

} // namespace game
