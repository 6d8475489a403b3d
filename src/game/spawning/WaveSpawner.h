#pragma once

#include "game/run/TimeTable.h"
#include "game/spawning/SpawnSchedules.h"
#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// The enemy wave spawner of the standard levels. Once per interval it spawns a wave of
// one to three hazards at its own x, each on a different lane; the wave size and the
// interval come from its schedule, read anew in every frame step.
class WaveSpawner : public platform::Component {
  public:
    std::vector<platform::TemplateRef> enemies;
    float timeDecrease = 0.0f; // the base interval that the schedule scales

    WaveSpawner() : WaveSpawner(kStandardWaves) {}

    static void Register(platform::Registry& registry);

  protected:
    explicit WaveSpawner(const TimeTable<WaveStep>& schedule) : schedule_(&schedule) {}
    template <class T> static void RegisterAs(platform::Registry& registry, const char* name);

    void OnStart() override;
    void OnFrame() override;

  private:
    void SpawnWave();

    const TimeTable<WaveStep>* schedule_;
    std::size_t scheduleRow_ = 0;
    std::vector<float> laneKeys_; // the lane shuffle's, kept from wave to wave
    std::vector<float> lanes_;
    platform::ObjectRef player;
    platform::Vec2 whereToSpawn;
    std::vector<float> spawnPoints{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    float timeBtwSpawn = 0.0f;
    float spawnTime = 0.0f;
    std::int32_t enemiesSpawnAmount = 1;
};

template <class T> void WaveSpawner::RegisterAs(platform::Registry& registry, const char* name) {
    registry.Add<T>(name)
        .field("enemies", &WaveSpawner::enemies)
        .state("player", &WaveSpawner::player)
        .state("whereToSpawn", &WaveSpawner::whereToSpawn)
        .state("spawnPoints", &WaveSpawner::spawnPoints)
        .state("timeBtwSpawn", &WaveSpawner::timeBtwSpawn)
        .state("spawnTime", &WaveSpawner::spawnTime)
        .field("timeDecrease", &WaveSpawner::timeDecrease)
        .state("enemiesSpawnAmount", &WaveSpawner::enemiesSpawnAmount)
        .check([](const T& spawner, platform::CheckContext& ctx) {
            if (spawner.enemies.empty()) ctx.Error("enemies", "needs at least one hazard template");
        });
}

} // namespace game
