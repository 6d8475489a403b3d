#pragma once

#include "game/run/TimeTable.h"
#include "game/spawning/SpawnSchedules.h"
#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The coin spawner of the standard levels: one coin per interval, on a random lane at its
// own x. The interval comes from its schedule; the templates it may pick shrink from the
// end of `coins` at 60, 120, 180 and 360 s, so the order of `coins` matters.
class CoinSpawner : public platform::Component {
  public:
    std::vector<platform::TemplateRef> coins;
    float timeDecrease = 0.0f; // the base interval that the schedule scales

    CoinSpawner() : CoinSpawner(kStandardCoins, kStandardCoinTemplatesNeeded) {}

    static void Register(platform::Registry& registry);

  protected:
    CoinSpawner(const TimeTable<CoinStep>& schedule, std::int32_t templatesNeeded)
        : schedule_(&schedule), templatesNeeded_(templatesNeeded) {}
    template <class T> static void RegisterAs(platform::Registry& registry, const char* name);

    void OnStart() override;
    void OnFrame() override;

  private:
    const TimeTable<CoinStep>* schedule_;
    std::int32_t templatesNeeded_;
    std::size_t scheduleRow_ = 0; // where the lookups in the schedule and the pool stand
    std::size_t poolRow_ = 0;
    platform::ObjectRef player;
    platform::Vec2 whereToSpawn;
    std::vector<float> spawnPoints{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    float timeBtwSpawn = 0.0f;
    float spawnTime = 0.0f;
};

template <class T> void CoinSpawner::RegisterAs(platform::Registry& registry, const char* name) {
    registry.Add<T>(name)
        .field("coins", &CoinSpawner::coins)
        .state("player", &CoinSpawner::player)
        .state("whereToSpawn", &CoinSpawner::whereToSpawn)
        .state("spawnPoints", &CoinSpawner::spawnPoints)
        .state("timeBtwSpawn", &CoinSpawner::timeBtwSpawn)
        .state("spawnTime", &CoinSpawner::spawnTime)
        .field("timeDecrease", &CoinSpawner::timeDecrease)
        .check([](const T& spawner, platform::CheckContext& ctx) {
            // Every pool the spawner can reach must still hold a template.
            if (static_cast<std::int64_t>(spawner.coins.size()) < spawner.templatesNeeded_)
                ctx.Error("coins", "needs at least " +
                                       platform::FormatInt(spawner.templatesNeeded_) +
                                       " coin templates, one for each pool of the run");
        });
}

} // namespace game
