// What checking a replay costs: a ten-minute run played back to its hash (the boards
// server checks every run sent to it this way), and the state hash of a store of 40,000
// keys, which every replay's last frame and the window's every recorded run pay.

#include "frontend/balance/Bot.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/Replay.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr std::uint64_t kTenMinutes = 36000; // frames

frontend::BootOptions Boot() {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    boot.seed = 7;
    return boot;
}

// The longest of a few good bot runs of Level1, up to ten minutes of frames.
const frontend::Replay& LongRun() {
    static const frontend::Replay run = [] {
        frontend::Replay best;
        for (std::uint64_t seed = 1; seed <= 4 && best.FrameCount() < kTenMinutes; ++seed) {
            frontend::GameSession session(Boot());
            platform::Engine& engine = session.engine();
            engine.SetRecording(false);
            std::optional<frontend::Replay> replay;
            frontend::ReplayRecorder recorder(engine,
                                              [&](const frontend::Replay& r) { replay = r; });
            engine.LoadSceneNow("Level1");
            balance::Bot bot(balance::BotSkill::FromLevel(1.0), seed);
            for (std::uint64_t i = 0; i < kTenMinutes && engine.FindWithTag("Player"); ++i) {
                bot.BeforeFrame(engine, kDt);
                engine.Frame(kDt);
            }
            recorder.Finish();
            if (replay && replay->FrameCount() > best.FrameCount()) best = *replay;
        }
        return best;
    }();
    return run;
}

// Reading the file and playing it to its hash, per ten minutes of frames ("frames" is
// how many the run had; the time is scaled to ten minutes of them).
void BM_ReplayCheckPerTenMinutes(benchmark::State& state) {
    const std::string text = frontend::WriteReplay(LongRun());
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frontend::Replay r;
        std::string error;
        frontend::ParseReplay(text, r, error);
        frontend::GameSession session(Boot());
        const frontend::ReplayResult result = frontend::PlayReplay(session.engine(), r);
        if (!result.matches) state.SkipWithError(result.message.c_str());
        frames = result.frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["s_per_10_min"] = benchmark::Counter(
        static_cast<double>(frames) / static_cast<double>(kTenMinutes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayCheckPerTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The state hash with 40,000 keys in the store (and a level on screen).
void BM_StateHashOf40kKeys(benchmark::State& state) {
    frontend::GameSession session(Boot());
    platform::Engine& engine = session.engine();
    for (int i = 0; i < 40000; ++i)
        engine.store().SetInt("Key" + std::to_string(i), i);
    engine.LoadSceneNow("Level1");
    for (auto _ : state)
        benchmark::DoNotOptimize(frontend::StateHash(engine));
}
BENCHMARK(BM_StateHashOf40kKeys)->Unit(benchmark::kMillisecond);

} // namespace
