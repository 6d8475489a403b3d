// The engine's frame against its floor. The floor is the least work a frame of scrolling
// movers can do: boxes in plain arrays moved left, their bounds refreshed, a coherent
// sort and sweep (last frame's order, insertion-sorted) and the begin contacts diffed
// against the last frame's pairs. Beside it, the engine runs the same number of the
// game's own hazards and coins (the Rock and CoinGold templates, scheduled movers) laid
// out the same way. Both run episodes of 10 s of level time from the same start; the
// reset between episodes is not timed.

#include "AllocationCounter.h"
#include "game/Game.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/PlatformComponents.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kEpisodeFrames = 600;
// The standard speed schedule's factor for the first 10 s, as the movers read it.
constexpr float kScheduleFactor = 1.4f;

enum class Layout { Spread, Crowd };

// One mover of a layout: where it starts, how fast its template says it goes, whether it
// is a hazard (a 0.3 box) or a coin (a circle of radius 0.12, a 0.24 box on the floor).
struct Placement {
    float x, y;
    float speedGrowth;
    bool hazard;
};

// Five lanes; hazards on three of them, coins on two, so that in the crowd only
// hazards touch hazards and coins touch coins (a coin running into a hazard would leave).
// Spread: 0.6 apart in each lane and all at one speed, as in a run: nothing touches.
// Crowd: 0.05 apart in each lane, about a dozen neighbours each, at three speeds, so
// that contacts begin and end and the order along x changes every frame.
std::vector<Placement> Lay(Layout layout, int n) {
    const float lanes[5] = {-1.0f, 0.5f, 0.0f, -0.5f, 1.0f};
    const float speeds[3] = {1.6f, 2.0f, 2.4f};
    std::vector<Placement> out;
    for (int i = 0; i < n; ++i) {
        const int lane = i % 5;
        const int slot = i / 5;
        const bool spread = layout == Layout::Spread;
        out.push_back({(spread ? 0.6f : 0.05f) * static_cast<float>(slot), lanes[lane],
                       spread ? 2.0f : speeds[slot % 3], lane % 2 == 0});
    }
    return out;
}

// ---- The floor ------------------------------------------------------------------------

class Floor {
  public:
    explicit Floor(const std::vector<Placement>& layout) {
        for (const Placement& p : layout) {
            x_.push_back(p.x);
            y_.push_back(p.y);
            half_.push_back(p.hazard ? 0.15f : 0.12f);
            speed_.push_back(p.speedGrowth * kScheduleFactor);
        }
        const std::size_t n = x_.size();
        minX_.resize(n);
        maxX_.resize(n);
        minY_.resize(n);
        maxY_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            order_.push_back(static_cast<std::uint32_t>(i));
        start_ = x_;
    }

    void Reset() {
        x_ = start_;
        last_.clear();
        for (std::size_t i = 0; i < order_.size(); ++i)
            order_[i] = static_cast<std::uint32_t>(i);
    }

    std::size_t Frame(float dt) {
        const std::size_t n = x_.size();
        for (std::size_t i = 0; i < n; ++i) {
            x_[i] -= speed_[i] * dt;
            minX_[i] = x_[i] - half_[i];
            maxX_[i] = x_[i] + half_[i];
            minY_[i] = y_[i] - half_[i];
            maxY_[i] = y_[i] + half_[i];
        }
        for (std::size_t k = 1; k < n; ++k) {
            const std::uint32_t moving = order_[k];
            const float key = minX_[moving];
            std::size_t j = k;
            for (; j > 0 && key < minX_[order_[j - 1]]; --j)
                order_[j] = order_[j - 1];
            order_[j] = moving;
        }
        found_.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t a = order_[k];
            for (std::size_t m = k + 1; m < n; ++m) {
                const std::uint32_t b = order_[m];
                if (!(minX_[b] < maxX_[a])) break;
                if (minY_[a] < maxY_[b] && minY_[b] < maxY_[a] && minX_[a] < maxX_[b])
                    found_.push_back(a < b ? Pair{a, b} : Pair{b, a});
            }
        }
        // Creation order (the index here): counting pass by the earlier box, then each
        // small bucket by the later one.
        if (!found_.empty()) {
            start_of_.assign(n + 1, 0);
            for (const Pair& p : found_)
                ++start_of_[p.a + 1];
            for (std::size_t i = 1; i <= n; ++i)
                start_of_[i] += start_of_[i - 1];
            sorted_.resize(found_.size());
            for (const Pair& p : found_)
                sorted_[start_of_[p.a]++] = p;
            std::size_t begin = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t end = start_of_[i];
                for (std::size_t k = begin + 1; k < end; ++k) {
                    const Pair moving = sorted_[k];
                    std::size_t j = k;
                    for (; j > begin && moving.b < sorted_[j - 1].b; --j)
                        sorted_[j] = sorted_[j - 1];
                    sorted_[j] = moving;
                }
                begin = std::max(begin, end);
            }
        } else {
            sorted_.clear();
        }
        begins_.clear();
        std::size_t old = 0;
        for (const Pair& p : sorted_) {
            while (old < last_.size() && last_[old] < p)
                ++old;
            if (old == last_.size() || !(last_[old] == p)) begins_.push_back(p);
        }
        last_.swap(sorted_);
        return begins_.size();
    }

  private:
    struct Pair {
        std::uint32_t a, b;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    std::vector<float> x_, y_, half_, speed_, start_;
    std::vector<float> minX_, maxX_, minY_, maxY_;
    std::vector<std::uint32_t> order_;
    std::vector<Pair> found_, sorted_, last_, begins_;
    std::vector<std::uint32_t> start_of_;
};

// ---- The engine -----------------------------------------------------------------------

// An engine with every component of the game, over a scene folder of the benchmark's own
// in front of the game's assets (for the templates).
class GameEngine {
  public:
    GameEngine() {
        platform::RegisterPlatformComponents(registry_);
        game::RegisterGameComponents(registry_);
        dir_ = std::filesystem::temp_directory_path() /
               ("fivelanes-framebench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<platform::Engine>(registry_);
        game::InstallGame(*engine_);
        engine_->SetRecording(false);
        engine_->SetLogSink([](const std::string&) {});
        engine_->assets().AddFolder(dir_);
        engine_->assets().AddFolder(FIVELANES_ASSETS_DIR);
    }
    ~GameEngine() {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    void WriteScene(const std::string& name, const std::string& objects) {
        std::ofstream(dir_ / "scenes" / (name + ".json")) << "{\"objects\": [" << objects << "]}";
        engine_->assets().Clear();
    }
    bool Load(const std::string& name) { return engine_->LoadSceneNow(name); }
    platform::Engine& engine() { return *engine_; }

  private:
    platform::Registry registry_;
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

// A character to steer by (movers stop once it is gone), well away from the movers.
const char* const kCharacter = R"({"name": "Player", "tag": "Player", "position": [-50, 0]})";

std::string MoverScene(const std::vector<Placement>& layout) {
    std::ostringstream s;
    s << kCharacter;
    for (const Placement& p : layout) {
        const char* type = p.hazard ? "Enemy" : "Coin";
        s << ",{\"instance\": \"" << (p.hazard ? "@Rock" : "@CoinGold") << "\", \"position\": ["
          << p.x << ", " << p.y << "], \"set\": {\"" << type
          << "\": {\"speedGrowth\": " << p.speedGrowth << "}}}";
    }
    return s.str();
}

constexpr int kCounts[] = {50, 200, 1000, 5000};

void FloorFrame(benchmark::State& state, Layout layout) {
    Floor floor(Lay(layout, static_cast<int>(state.range(0))));
    int frame = 0;
    std::size_t begins = 0;
    for (auto _ : state) {
        if (frame == kEpisodeFrames) {
            state.PauseTiming();
            floor.Reset();
            frame = 0;
            state.ResumeTiming();
        }
        begins += floor.Frame(static_cast<float>(kDt));
        ++frame;
    }
    state.counters["begins/frame"] =
        benchmark::Counter(static_cast<double>(begins), benchmark::Counter::kAvgIterations);
}

void EngineFrame(benchmark::State& state, Layout layout) {
    GameEngine game;
    game.WriteScene("Movers", MoverScene(Lay(layout, static_cast<int>(state.range(0)))));
    if (!game.Load("Movers")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    platform::Engine& engine = game.engine();
    int frame = 0;
    for (auto _ : state) {
        if (frame == kEpisodeFrames) {
            state.PauseTiming();
            game.Load("Movers");
            frame = 0;
            state.ResumeTiming();
        }
        engine.Frame(kDt);
        ++frame;
    }
    // Every mover still there: none ran into another it should not have.
    if (engine.objects().size() != static_cast<std::size_t>(state.range(0)) + 1)
        state.SkipWithError("movers were lost");
}

void BM_FloorSpread(benchmark::State& state) {
    FloorFrame(state, Layout::Spread);
}
void BM_EngineFrameSpread(benchmark::State& state) {
    EngineFrame(state, Layout::Spread);
}
void BM_FloorCrowd(benchmark::State& state) {
    FloorFrame(state, Layout::Crowd);
}
void BM_EngineFrameCrowd(benchmark::State& state) {
    EngineFrame(state, Layout::Crowd);
}

void Counts(benchmark::internal::Benchmark* b) {
    for (int n : kCounts)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_FloorSpread)->Apply(Counts);
BENCHMARK(BM_EngineFrameSpread)->Apply(Counts);
BENCHMARK(BM_FloorCrowd)->Apply(Counts);
BENCHMARK(BM_EngineFrameCrowd)->Apply(Counts);

// Heap allocations over 600 s of the busy level (the game's Level5 with a character that
// never runs out of hearts), frame by frame: frames in which nothing was spawned, and
// frames that spawned objects (waves, coins, hit and pickup effects), per object.
void BM_BusyLevelAllocations(benchmark::State& state) {
    GameEngine game;
    nlohmann::json scene;
    std::ifstream(std::filesystem::path(FIVELANES_ASSETS_DIR) / "scenes" / "Level5.json") >> scene;
    // The character is the Player template's instance: its hearts are set over the template's.
    bool found = false;
    for (auto& object : scene["objects"])
        if (object.value("instance", "") == "@Player") {
            auto& controller = object["set"]["PlayerController"];
            controller["health"] = controller["numOfHearts"] = 2000000000;
            found = true;
        }
    if (!found) {
        state.SkipWithError("Level5 has no instance of the Player template");
        return;
    }
    game.WriteScene("Level5",
                    scene["objects"].dump().substr(1, scene["objects"].dump().size() - 2));
    platform::Engine& engine = game.engine();
    double quietFrames = 0, quietAllocations = 0, spawned = 0, spawnAllocations = 0;
    for (auto _ : state) {
        if (!game.Load("Level5")) {
            state.SkipWithError("the level did not load");
            return;
        }
        std::uint64_t newest = engine.objects().back()->id();
        for (int frame = 0; frame < 600 * 60; ++frame) {
            const std::size_t before = bench::Allocations();
            const std::uint64_t newestBefore = newest;
            engine.Frame(kDt);
            const auto made = static_cast<double>(bench::Allocations() - before);
            if (!engine.objects().empty()) newest = std::max(newest, engine.objects().back()->id());
            // The first second settles the lists' sizes.
            if (frame < 60) continue;
            if (newest == newestBefore) {
                ++quietFrames;
                quietAllocations += made;
            } else {
                spawned += static_cast<double>(newest - newestBefore);
                spawnAllocations += made;
            }
        }
    }
    // A character that died would have restarted the level: the figures would not be the busy
    // level's.
    if (engine.levelTimeExact() < 599.0) state.SkipWithError("the level restarted");
    state.counters["allocs/quiet frame"] = quietFrames > 0 ? quietAllocations / quietFrames : 0;
    state.counters["allocs/spawned object"] = spawned > 0 ? spawnAllocations / spawned : 0;
    state.counters["spawned objects"] = spawned;
}
BENCHMARK(BM_BusyLevelAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
