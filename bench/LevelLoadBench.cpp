// The start of a run: loading a level in a process that already holds the game's parsed
// assets (frontend::SharedAssets: the registry, every scene and template read and
// checked, as the bot's runs and a service verifying runs keep them), against the same
// load reading and checking the level's files itself.

#include "frontend/common/GameSession.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kScenes = {"Level1", "Level5", "Level10", "Menu"};

std::shared_ptr<const frontend::SharedAssets> Everything() {
    static const auto shared = [] {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        return std::make_shared<const frontend::SharedAssets>(boot);
    }();
    return shared;
}

// One engine on the shared assets loading the scene again and again, as a run starts
// after the last in the same session.
void BM_LoadLevelOnSharedAssets(benchmark::State& state) {
    const std::string& scene = kScenes[static_cast<std::size_t>(state.range(0))];
    frontend::BootOptions boot;
    boot.seed = 7;
    frontend::GameSession session(boot, Everything());
    platform::Engine& engine = session.engine();
    engine.SetRecording(false);
    for (auto _ : state)
        if (!engine.LoadSceneNow(scene)) throw std::runtime_error("cannot load " + scene);
    state.SetLabel(scene);
    state.counters["objects"] = static_cast<double>(engine.objects().size());
}
BENCHMARK(BM_LoadLevelOnSharedAssets)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A fresh session on the shared assets, the level built: a run of its own from nothing.
void BM_NewSessionOnSharedAssets(benchmark::State& state) {
    const std::string& scene = kScenes[static_cast<std::size_t>(state.range(0))];
    std::uint64_t seed = 1;
    for (auto _ : state) {
        frontend::BootOptions boot;
        boot.seed = seed++;
        frontend::GameSession session(boot, Everything());
        session.engine().SetRecording(false);
        if (!session.engine().LoadSceneNow(scene)) throw std::runtime_error("cannot load " + scene);
        benchmark::DoNotOptimize(&session);
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_NewSessionOnSharedAssets)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same load when the engine reads and checks the level's files each time.
void BM_LoadLevelReadingIt(benchmark::State& state) {
    const std::string& scene = kScenes[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        boot.seed = 7;
        frontend::GameSession session(boot);
        session.engine().SetRecording(false);
        if (!session.engine().LoadSceneNow(scene)) throw std::runtime_error("cannot load " + scene);
        benchmark::DoNotOptimize(&session);
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_LoadLevelReadingIt)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
