// A bot run of the busy level (Level5, skill 0.7), as the balance report plays a thousand
// of them: what starting a run costs on the levels read once, and what one frame costs,
// the bot's look and decision included, beside the floor of FrameBench.cpp for as many
// movers as the run has on screen.

#include "frontend/balance/Balance.h"
#include "frontend/balance/Bot.h"
#include "frontend/common/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDt = 1.0 / 60.0;

std::shared_ptr<const frontend::SharedAssets> Shared() {
    static const auto shared = [] {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        return std::make_shared<const frontend::SharedAssets>(
            boot, std::vector<std::string>{"Menu", "Level5"});
    }();
    return shared;
}

struct Run {
    explicit Run(std::uint64_t seed) {
        frontend::BootOptions boot;
        boot.seed = seed;
        session = std::make_unique<frontend::GameSession>(boot, Shared());
        session->engine().SetRecording(false);
        session->engine().LoadSceneNow("Level5");
        bot = std::make_unique<balance::Bot>(balance::BotSkill::FromLevel(0.7), seed ^ 0xB07ULL);
    }
    bool Step() {
        platform::Engine& engine = session->engine();
        if (!engine.FindWithTag("Player")) return false;
        bot->BeforeFrame(engine, kDt);
        engine.Frame(kDt);
        return true;
    }
    std::unique_ptr<frontend::GameSession> session;
    std::unique_ptr<balance::Bot> bot;
};

// A fresh engine on the shared levels, Level5 built: the fixed cost of every run.
void BM_BotRunStart(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        Run run(seed++);
        benchmark::DoNotOptimize(run.session.get());
    }
}
BENCHMARK(BM_BotRunStart)->Unit(benchmark::kMicrosecond);

// The same without the shared levels: each run reads and checks Level5 itself.
void BM_BotRunStartReadingTheLevel(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        boot.seed = seed++;
        frontend::GameSession session(boot);
        session.engine().LoadSceneNow("Level5");
        benchmark::DoNotOptimize(&session);
    }
}
BENCHMARK(BM_BotRunStartReadingTheLevel)->Unit(benchmark::kMicrosecond);

// One frame of bot runs, run after run (their starts not timed). "movers" is the mean
// number of active objects with colliders in a run, the player's included: the N of the
// floor to compare with.
void BM_BotRunFrame(benchmark::State& state) {
    std::uint64_t frames = 0, movers = 0;
    for (Run counted(99); counted.Step(); ++frames)
        for (const auto& o : counted.session->engine().objects())
            if (o->activeInHierarchy() && o->GetComponent<platform::Collider>() != nullptr)
                ++movers;
    std::uint64_t seed = 100;
    auto run = std::make_unique<Run>(seed);
    for (auto _ : state) {
        if (!run->Step()) {
            state.PauseTiming();
            run = std::make_unique<Run>(++seed);
            state.ResumeTiming();
            run->Step();
        }
    }
    state.counters["movers"] = static_cast<double>(movers) / static_cast<double>(frames);
    state.counters["runs"] = static_cast<double>(seed - 99);
}
BENCHMARK(BM_BotRunFrame)->Unit(benchmark::kMicrosecond);

} // namespace
