// Frame and scene-load costs of the engine, on scenes shaped like a busy run: many
// scrolling objects with trigger colliders plus the run screen's UI.

#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/PlatformComponents.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Scrolls left and wraps around, like hazards and coins on their way across the screen;
// everything in one lane moves at one speed, as it does in a run.
class BenchMover : public platform::Component {
  public:
    // World units per second, since OnFrame scales it by the frame's time; the scene text sets it
    // to 1 to 5, one value per lane.
    float speed = 2.0f;
    static void Register(platform::Registry& r) {
        r.Add<BenchMover>("BenchMover").field("speed", &BenchMover::speed);
    }

  protected:
    void OnFrame() override {
        auto p = gameObject().position();
        p.x -= speed * engine().deltaTime();
        // Adding the full width of 16 keeps the overshoot, so -8.05 becomes 7.95 and the spacing
        // within a lane survives the wrap; setting x to 8 would slowly close the gaps.
        if (p.x < -8.0f) p.x += 16.0f;
        gameObject().SetPosition(p);
    }
};

class BenchScene {
  public:
    BenchScene(int movers, int ui) {
        platform::RegisterPlatformComponents(registry_);
        BenchMover::Register(registry_);
        // The process id keeps two benchmark processes running side by side out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("fivelanes-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "sprites");
        // Each of these streams is a temporary, closed and flushed at the end of its statement, so
        // the files are complete before the engine reads them.
        std::ofstream(dir_ / "sprites" / "dot.json") << R"({"shape":"circle","color":"#ffffff"})";
        std::ofstream(dir_ / "build.json") << R"({"scenes":["Bench"]})";
        std::ostringstream s;
        s << "{\"objects\": [";
        const float lanes[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
        // Movers are spread evenly over x from -8 to just under 8. With 200 of them, neighbours in
        // a lane are 5 * 16 / 200 = 0.4 apart, wider than the 0.3 box, and share one speed, so
        // they never catch up.
        for (int i = 0; i < movers; ++i) {
            if (i > 0) s << ",";
            s << "{\"name\": \"M" << i << "\", \"tag\": \"" << (i % 3 == 0 ? "Enemy" : "CoinGold")
              << "\", \"position\": [" << (-8.0f + 16.0f * static_cast<float>(i) / movers) << ", "
              << lanes[i % 5]
              << "], \"components\": [{\"type\": \"BoxCollider\", \"size\": [0.3, 0.3]},"
              << "{\"type\": \"SpriteRenderer\", \"sprite\": \"dot\"},"
              << "{\"type\": \"BenchMover\", \"speed\": " << (1.0f + static_cast<float>(i % 5))
              << "}]}";
        }
        // Every UI entry begins with a comma, so the array needs at least one mover ahead of it to
        // stay valid JSON.
        for (int i = 0; i < ui; ++i) {
            s << ",{\"name\": \"U" << i << "\", \"rect\": {\"anchor\": [0, 1], \"pos\": [" << 40 * i
              << ", -40], \"size\": [32, 32]}, \"components\": ["
              << (i % 2 == 0 ? "{\"type\": \"Image\", \"sprite\": \"dot\"}"
                             : "{\"type\": \"Text\", \"text\": \"0\"}")
              << "]}";
        }
        s << "]}";
        std::ofstream(dir_ / "scenes" / "Bench.json") << s.str();
        engine_ = std::make_unique<platform::Engine>(registry_);
        engine_->SetRecording(false);
        engine_->assets().AddFolder(dir_);
    }
    ~BenchScene() {
        // Members are destroyed only after this body, so without the reset the engine would
        // outlive its asset folder.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    platform::Engine& engine() { return *engine_; }

  private:
    platform::Registry registry_;
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

void BM_Frame200Movers40Ui(benchmark::State& state) {
    BenchScene scene(200, 40);
    // SkipWithError does not return: it marks the run as failed, and the timed loop below then
    // makes no iterations.
    if (!scene.engine().LoadSceneNow("Bench")) state.SkipWithError("scene did not load");
    // These frames are untimed, which keeps work done only in the first frames out of the figure.
    for (int i = 0; i < 10; ++i)
        scene.engine().Frame(1.0 / 60.0);
    for (auto _ : state)
        scene.engine().Frame(1.0 / 60.0);
}
BENCHMARK(BM_Frame200Movers40Ui)->Unit(benchmark::kMicrosecond);

// Parsing, checking and building, from the file: nothing cached between iterations.
void BM_LoadScene300Objects(benchmark::State& state) {
    // 260 movers and 40 UI elements give the 300 objects; lane neighbours are then about 0.308
    // apart, still wider than a box.
    BenchScene scene(260, 40);
    for (auto _ : state) {
        scene.engine().assets().Clear();
        if (!scene.engine().LoadSceneNow("Bench")) state.SkipWithError("scene did not load");
    }
}
BENCHMARK(BM_LoadScene300Objects)->Unit(benchmark::kMillisecond);

} // namespace
