#pragma once
// The game's own scenes as a player meets them: an engine built the way the app builds it
// (the whole game registered, the shipped assets alone, a store of its own in memory),
// driven only by presses at canvas pixels and scenario lines, and read back from what the
// screen shows (the draw list and the UI layout).

#include "frontend/headless/BoardsCommands.h"
#include "frontend/headless/DrawCommands.h"
#include "frontend/headless/ScenarioRunner.h"
#include "game/Game.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"
#include "platform/store/MemoryStoreFiles.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shipped {

// Whether two canvas rects share any area.
inline bool Overlap(const platform::CanvasRect& a, const platform::CanvasRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline bool OnCanvas(const platform::CanvasRect& r) {
    return Overlap(r, platform::CanvasBounds());
}

class ShippedGame : public ::testing::Test {
  protected:
    ShippedGame() {
        platform::RegisterPlatformComponents(registry_);
        game::RegisterGameComponents(registry_);
        engine_ = std::make_unique<platform::Engine>(registry_);
        engine_->SetLogSink([](const std::string&) {});
        game::InstallGame(*engine_);
        engine_->assets().AddFolder(FIVELANES_ASSETS_DIR);
        engine_->store().Open(std::make_unique<platform::MemoryStoreFiles>());
        runner_ = std::make_unique<headless::ScenarioRunner>(*engine_);
        runner_->SetOutput(out_);
        headless::AddDrawCommands(*runner_);
        headless::AddBoardsCommands(*runner_);
        std::vector<platform::LoadError> errors;
        EXPECT_TRUE(bank_.Load(engine_->assets(), "", errors));
    }

    platform::Engine& engine() { return *engine_; }

    // Runs scenario lines; a failing line fails the test.
    bool Run(const std::string& script) {
        const bool ok = runner_->RunText(script, "script");
        EXPECT_TRUE(ok) << runner_->error();
        return ok;
    }

    // What the screen shows now, with the simulated ads' overlay where a script asked for
    // them (`ads simulated`).
    const platform::DrawList& Draw() {
        platform::BuildDrawList(*engine_, bank_, engine_->ui().adOverlay(), list_);
        return list_;
    }

    // The UI's text runs on the canvas that read `text`, in drawing order.
    std::vector<platform::CanvasRect> TextsReading(const std::string& text) {
        std::vector<platform::CanvasRect> out;
        const auto& list = Draw();
        for (std::size_t i = list.worldEnd; i < list.items.size(); ++i) {
            const auto& item = list.items[i];
            if (item.kind == platform::DrawItem::Kind::Text && item.text == text &&
                OnCanvas(item.dest))
                out.push_back(item.dest);
        }
        return out;
    }
    bool Shows(const std::string& text) { return !TextsReading(text).empty(); }

    // What the hit test finds at a canvas point (y down).
    platform::UiHit HitAt(float x, float y) {
        return platform::HitTest(*engine_, platform::MainCameraView(*engine_), {x, y});
    }

    // A player's tap at a canvas point (y down), as `press` makes it.
    bool TapAt(float x, float y) {
        std::ostringstream line;
        line << "press " << x << " " << platform::kCanvasHeight - y;
        return Run(line.str());
    }

    // Taps the middle of the one text on screen that reads `text` (a caption a player
    // reads); fails when it is not shown, or shown twice, or nothing clickable is there.
    bool TapCaption(const std::string& text) {
        const auto found = TextsReading(text);
        EXPECT_EQ(found.size(), 1u)
            << "the screen shows \"" << text << "\" " << found.size() << " times";
        if (found.size() != 1) return false;
        const float x = found[0].x + found[0].w / 2, y = found[0].y + found[0].h / 2;
        EXPECT_NE(HitAt(x, y).object, nullptr) << "nothing to press under \"" << text << "\"";
        return TapAt(x, y);
    }

    // The canvas rect of the active object at `path`, if it has one.
    std::optional<platform::CanvasRect> RectOf(const std::string& path) {
        std::optional<platform::CanvasRect> out;
        platform::VisitUi(*engine_, platform::MainCameraView(*engine_),
                          [&](platform::GameObject& o, const platform::CanvasRect& r) {
                              if (!out && o.path() == path) out = r;
                          });
        return out;
    }

    // Taps the middle of the object at `path` (an arrow or an icon a player sees).
    bool TapObject(const std::string& path) {
        const auto r = RectOf(path);
        EXPECT_TRUE(r.has_value()) << path << " is not on screen";
        if (!r) return false;
        return TapAt(r->x + r->w / 2, r->y + r->h / 2);
    }

    int StoredInt(const std::string& key) { return engine_->store().GetInt(key); }
    const platform::SpriteBank& bank() const { return bank_; }

  private:
    platform::Registry registry_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<headless::ScenarioRunner> runner_;
    std::ostringstream out_;
    platform::SpriteBank bank_;
    platform::DrawList list_;
};

} // namespace shipped
