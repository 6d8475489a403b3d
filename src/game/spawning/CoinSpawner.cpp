#include "game/spawning/CoinSpawner.h"

#include "platform/core/Engine.h"

#include <cstddef>

namespace game {

void CoinSpawner::Register(platform::Registry& registry) {
    RegisterAs<CoinSpawner>(registry, "SpawnerCoins");
}

void CoinSpawner::OnStart() {
    player = engine().FindWithTag("Player");
}

void CoinSpawner::OnFrame() {
    platform::Engine& e = engine();
    const float t = e.levelTime();
    const bool running = player.get() != nullptr;
    if (!running) {
        SetEnabled(false);
    } else if (const CoinStep* step = schedule_->Find(t, scheduleRow_)) {
        if (step->stop)
            SetEnabled(false); // a coin due in this very step still comes
        else
            spawnTime = timeDecrease * step->factor;
    }

    if (timeBtwSpawn > 0.0f || !running) {
        timeBtwSpawn -= e.deltaTime();
        return;
    }

    // On a pool boundary the coin waits a frame, without counting down, and then comes
    // from the smaller pool.
    const std::int32_t* leftOut = kCoinPool.Find(t, poolRow_);
    if (leftOut == nullptr) return;
    const std::int64_t poolSize = static_cast<std::int64_t>(coins.size()) - *leftOut;
    // A scene with too few templates is refused at load; should the pool still come out
    // empty, the spawner keeps its rhythm and spawns nothing.
    if (poolSize > 0) {
        const std::int32_t index = e.random().Range(0, static_cast<std::int32_t>(poolSize));
        const std::int32_t lane =
            e.random().Range(0, static_cast<std::int32_t>(spawnPoints.size()));
        whereToSpawn = {gameObject().position().x, spawnPoints[static_cast<std::size_t>(lane)]};
        e.Spawn(coins[static_cast<std::size_t>(index)], {whereToSpawn.x, whereToSpawn.y, 0.0f});
    }
    timeBtwSpawn = spawnTime;
}

} // namespace game
