#pragma once

// An engine over fixture scenes with a few sprites and the game's font, a sprite bank
// decoded from them, and helpers to read the draw list back by object path.

#include "EngineFixture.h"

#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"

#include <fstream>
#include <sstream>

namespace platform {
// Readable failures.
inline void PrintTo(const CanvasRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
inline void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "{" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << "}";
}
} // namespace platform

namespace testing_engine {

class DrawTest : public EngineTest {
  protected:
    DrawTest() {
        std::filesystem::create_directories(dir / "fonts");
        std::filesystem::create_directories(dir / "palettes");
        std::ifstream font(std::string(FIVELANES_ASSETS_DIR) + "/fonts/game.json");
        std::stringstream text;
        text << font.rdbuf();
        Write("fonts/game.json", text.str());
        Write("palettes/test.json", R"({"colors": {"k": "#000000", "w": "#ffffff", "r": "#ff0000"},
            "variants": {"deuteranopia": {"r": "#0000ff"}}})");
        // 8x4 pixels at 8 per unit: half a unit tall.
        Write("sprites/bar.json",
              R"({"shape": "box", "color": "#ff0000", "size": [8, 4], "ppu": 8})");
        Write("sprites/corner.json", R"({"palette": "test", "pivot": [0, 0], "ppu": 2,
            "grid": ["kw", "wr"]})");
        Write("sprites/blink.json", R"({"palette": "test", "fps": 2, "loop": false,
            "frames": [["k"], ["w"], ["r"]]})");
        Write("sprites/panel.json", R"({"palette": "test", "slice": [1, 1, 1, 1],
            "grid": ["kkk", "kwk", "kkk"]})");
    }

    void LoadBank(std::string_view variant = "") {
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(bank.Load(engine->assets(), variant, errors))
            << (errors.empty() ? "" : errors[0].message);
    }

    // Loads the scene, decodes the sprites, runs one frame and builds the draw list.
    void Show(const std::string& objects) {
        LoadScene(objects);
        LoadBank();
        Frame();
        Build();
    }
    void Build(const platform::SimulatedAds* ads = nullptr) {
        platform::BuildDrawList(*engine, bank, ads, list);
    }

    // The items of one object, in drawing order.
    std::vector<const platform::DrawItem*> ItemsOf(const std::string& path) const {
        std::vector<const platform::DrawItem*> found;
        for (const auto& item : list.items) {
            const platform::GameObject* o = item.object.get();
            if (o != nullptr && o->path() == path) found.push_back(&item);
        }
        return found;
    }
    const platform::DrawItem& Only(const std::string& path) const {
        const auto items = ItemsOf(path);
        EXPECT_EQ(items.size(), 1u) << path;
        static const platform::DrawItem none;
        return items.empty() ? none : *items.front();
    }
    // Object paths of the items from `begin` to `end`, in order.
    std::vector<std::string> Paths(std::size_t begin, std::size_t end) const {
        std::vector<std::string> paths;
        for (std::size_t i = begin; i < end && i < list.items.size(); ++i) {
            const platform::GameObject* o = list.items[i].object.get();
            paths.push_back(o != nullptr ? o->path() : "-");
        }
        return paths;
    }
    std::vector<std::string> WorldPaths() const { return Paths(0, list.worldEnd); }
    std::vector<std::string> UiPaths() const { return Paths(list.worldEnd, list.overlayBegin); }

    static constexpr const char* kCamera =
        R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "size": 1.2}, {"type": "Animator"}]})";

    platform::SpriteBank bank;
    platform::DrawList list;
};

} // namespace testing_engine
