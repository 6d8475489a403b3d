// What drawing costs: the draw list of a busy level after each frame, its quads, and
// decoding every sprite of the game at start (and at each change of colour palette).

#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/scene/PlatformComponents.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A level at its busiest: 60 world sprites of the game's art (hazards, coins, the
// character, its trail, the background layers) over the whole view, and 40 UI elements
// (icons, counters, hearts, buttons with captions, a panel of them nested in another).
class BusyLevel {
  public:
    // Writes the scene, then loads it and the sprites, and runs one frame, so a constructed object
    // is ready to draw. Any failure to load throws, and no benchmark times a half-built level.
    BusyLevel() {
        platform::RegisterPlatformComponents(registry_);
        dir_ = std::filesystem::temp_directory_path() /
               ("fivelanes-render-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::ostringstream s;
        // The camera is the first entry of the array, which lets everything appended later begin
        // with a comma.
        s << R"({"objects": [{"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
                 "components": [{"type": "Camera", "size": 1.2}, {"type": "Animator"}]})";
        const char* sprites[] = {"rock",      "spike",   "coin_gold",
                                 "coin_fish", "trail_1", "char_snail"};
        // Sprite, row and order cycle with periods 6, 5 and 7, which share no factor, so no
        // combination repeats within the 54. For i = 8: coin_gold at x = -2 + 32/54 = -1.41, y =
        // -1 + 0.5 * 3 = 0.5, order 5. The mixed orders keep the drawing order different from the
        // creation order.
        for (int i = 0; i < 54; ++i)
            s << R"(, {"name": "W)" << i << R"(", "position": [)" << (-2.0f + 4.0f * i / 54.0f)
              << ", " << (-1.0f + 0.5f * (i % 5)) << R"(], "components": [{"type": "SpriteRenderer",
                 "sprite": ")"
              << sprites[i % 6] << R"(", "order": )" << (i % 7) * 5 << "}]}";
        // Two copies of each of three layers, at x = -1 and x = 1, bring the world sprites to 54 +
        // 6 = 60. Their order of -20 is below the lowest order above, which is 0.
        for (const char* layer : {"bg_meadow_sky", "bg_meadow_far", "bg_meadow_near"})
            for (int k = 0; k < 2; ++k)
                s << R"(, {"name": ")" << layer << k << R"(", "position": [)" << (k * 2.0f - 1.0f)
                  << R"(, 0], "components": [{"type": "SpriteRenderer", "sprite": ")" << layer
                  << R"(", "order": -20}]})";
        // 40 UI elements: 20 icons and counters across the top, 4 buttons with captions,
        // and a pause panel with a title and 5 more.
        for (int i = 0; i < 10; ++i)
            s << R"(, {"name": "Icon)" << i << R"(", "rect": {"anchor": [0, 1], "pos": [)"
              << 40 + 60 * i << R"(, -40], "size": [48, 48]}, "components": [{"type": "Image",
                 "sprite": "heart_full"}]}, {"name": "Count)"
              << i << R"(", "rect": {"anchor": [1, 1], "pos": [)" << -60 - 100 * i
              << R"(, -40], "size": [100, 48]}, "components": [{"type": "Text", "text": "123",
                 "size": 32}]})";
        // Each button counts twice, as itself and its Caption child, so these make 8. The panel,
        // its title and five captioned entries make 12, and with the 20 icons and counters that is
        // 40.
        for (int i = 0; i < 4; ++i)
            s << R"(, {"name": "Button)" << i << R"(", "rect": {"anchor": [0, 0], "pos": [)"
              << 120 + 220 * i << R"(, 70], "size": [200, 64]}, "components": [{"type": "Image",
                 "sprite": "button"}, {"type": "Button"}], "children": [{"name": "Caption",
                 "rect": {"size": [200, 64]}, "components": [{"type": "Text", "text": "Play",
                 "size": 28}]}]})";
        // The Panel's children array is left open here, so that the entries of the next loop land
        // inside it beside the title.
        s << R"(, {"name": "Panel", "rect": {"size": [640, 520]}, "components": [{"type": "Image",
                 "sprite": "panel"}], "children": [{"name": "Title", "rect": {"pos": [0, 180],
                 "size": [400, 80]}, "components": [{"type": "Text", "text": "Paused", "size": 56}]})";
        // Rows are 80 apart for buttons 64 high, at y = 100, 20, -60, -140 and -220, which leaves
        // 16 between them.
        for (int i = 0; i < 5; ++i)
            s << R"(, {"name": "Entry)" << i << R"(", "rect": {"pos": [0, )" << 100 - 80 * i
              << R"(], "size": [200, 64]}, "components": [{"type": "Image",
                 "sprite": "button"}, {"type": "Button"}], "children": [{"name": "Caption",
                 "rect": {"size": [200, 64]}, "components": [{"type": "Text", "text": "Restart",
                 "size": 28}]}]})";
        // Closes, in this order, the Panel's children, the Panel, the objects array and the
        // document.
        s << "]}]}";
        std::ofstream(dir_ / "scenes" / "Busy.json") << s.str();
        engine_ = std::make_unique<platform::Engine>(registry_);
        engine_->SetRecording(false);
        // The scene comes from the temporary folder and the sprites it names from the game's, so
        // both must be added before the load below.
        engine_->assets().AddFolder(dir_);
        engine_->assets().AddFolder(FIVELANES_ASSETS_DIR);
        std::vector<platform::LoadError> errors;
        // The bank is loaded only if the scene was; both report into the same list, so the first
        // message belongs to whichever step failed.
        if (!engine_->LoadSceneNow("Busy", &errors) || !bank_.Load(engine_->assets(), "", errors))
            throw std::runtime_error(errors.empty() ? "load failed" : errors[0].message);
        // The benchmarks run no further frame, so every iteration works on the level as this one
        // leaves it.
        engine_->Frame(1.0 / 60.0);
    }
    ~BusyLevel() {
        // The engine goes first, so that it is gone before the folder it was given is deleted.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    platform::Engine& engine() { return *engine_; }
    const platform::SpriteBank& bank() const { return bank_; }

  private:
    platform::Registry registry_;
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    platform::SpriteBank bank_;
};

void BM_BuildDrawListBusyLevel(benchmark::State& state) {
    BusyLevel level;
    // Kept outside the loop so that storage it already holds can serve the next iteration, as it
    // would from frame to frame.
    platform::DrawList list;
    for (auto _ : state) {
        platform::BuildDrawList(level.engine(), level.bank(), nullptr, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["world"] = static_cast<double>(list.worldEnd);
}
BENCHMARK(BM_BuildDrawListBusyLevel);

void BM_ExpandQuadsBusyLevel(benchmark::State& state) {
    BusyLevel level;
    platform::DrawList list;
    // Built once before timing starts, so the loop measures the expansion alone.
    platform::BuildDrawList(level.engine(), level.bank(), nullptr, list);
    std::vector<platform::ExpandedQuad> quads;
    for (auto _ : state) {
        platform::ExpandQuads(list, level.bank(), quads);
        benchmark::DoNotOptimize(quads.data());
    }
    // The size after the last iteration, so it is the number of quads in one expansion and not a
    // sum over the run.
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_ExpandQuadsBusyLevel);

void BM_DecodeEverySprite(benchmark::State& state) {
    platform::Registry registry;
    platform::RegisterPlatformComponents(registry);
    platform::AssetLibrary assets(registry);
    assets.AddFolder(FIVELANES_ASSETS_DIR);
    // The bank and the library both live across iterations, and the library is not cleared between
    // them, so anything it keeps from the first pass is there for the later ones.
    platform::SpriteBank bank;
    std::vector<platform::LoadError> errors;
    for (auto _ : state) {
        // Without this, errors[0] could be a message from an earlier pass. Reading it relies on a
        // failed Load having added at least one entry.
        errors.clear();
        if (!bank.Load(assets, "", errors)) state.SkipWithError(errors[0].message.c_str());
    }
    state.counters["sheets"] = static_cast<double>(bank.size());
}
BENCHMARK(BM_DecodeEverySprite)->Unit(benchmark::kMillisecond);

} // namespace
