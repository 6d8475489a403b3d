#pragma once
// The shipped game as a player meets it: the built-in scenes, played only through a
// front end's input (presses at canvas pixels, keys and pad buttons through the bindings
// and the shared input) and checked in what the player sees (the draw list's texts and
// sprites, where they are). The store lives in memory unless a data folder is given, and
// the ads are the window's simulated ones, drawn and closed as the window does.

#include "frontend/common/FrameLoop.h"
#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/InputRouting.h"
#include "frontend/common/OptionsScreen.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shipped {

inline constexpr double kFrame = 1.0 / 60.0;

// The window's parts a test has no use for: events come by the calls below, the
// picture is the draw list, the sound goes nowhere.
// Its own actions (full screen, screenshots, the options' effects) are only counted.
struct NoWindow : frontend::InputSource,
                  frontend::Canvas,
                  frontend::AudioDevice,
                  frontend::InputHost {
    bool Poll() override { return true; }
    void Present(const platform::DrawList&, const std::vector<platform::ExpandedQuad>&,
                 const platform::SpriteBank&) override {}
    void ToggleFullscreen() override { ++fullscreenToggles; }
    bool TakesScreenshots() const override { return screenshotsTaken; }
    void Screenshot() override { ++screenshots; }
    void ApplyOptionsEffect(frontend::OptionsScreen::Effect effect) override {
        effects.push_back(effect);
    }

    bool screenshotsTaken = true; // as the window; false as the page
    int fullscreenToggles = 0;
    int screenshots = 0;
    std::vector<frontend::OptionsScreen::Effect> effects;
};

class ShippedGame {
  public:
    // `overlays`: asset folders read before the shipped ones (other scenes, say).
    explicit ShippedGame(const std::filesystem::path& dataDir = {},
                         std::vector<std::filesystem::path> overlays = {}) {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        boot.assets = std::move(overlays);
        boot.dataDir = dataDir;
        boot.seed = 7;
        session_ = std::make_unique<frontend::GameSession>(boot);
        platform::Engine& e = engine();
        e.network().SetOverride(platform::Reachability::LocalNetwork);
        platform::SimulatedAds::Timing timing;
        timing.autoClose = false; // the close button closes them, as in the window
        auto ads = std::make_unique<platform::SimulatedAds>(
            [&e] { return e.network().reachability(); }, timing);
        ads_ = ads.get();
        e.ads().SetBackend(std::move(ads));
        e.ui().SetAdOverlay(ads_);
        input_.SetSettings(&settings_);
        std::vector<platform::LoadError> errors;
        sprites_.Load(e.assets(), "", errors);
        for (const auto& error : errors)
            ADD_FAILURE() << error.message;
        // The window's frame: the game waits under a full-window ad.
        loop_ = std::make_unique<frontend::FrameLoop>(
            frontend::FrameParts{e, sprites_, ads_, input_, options_, settings_, window_, window_,
                                 window_, [this](const std::string& request) {
                                     if (request == "options") options_.Open();
                                 }});
        // The window's routing of presses, keys and pad buttons.
        router_ = std::make_unique<frontend::InputRouter>(
            frontend::RoutingParts{e, input_, settings_, &options_, ads_, window_});
    }

    platform::Engine& engine() { return session_->engine(); }
    platform::SettingsStore& store() { return engine().store(); }
    platform::SimulatedAds& ads() { return *ads_; }
    frontend::FrontendInput& input() { return input_; }
    frontend::FrontendSettings& settings() { return settings_; }
    frontend::InputRouter& router() { return *router_; }
    NoWindow& window() { return window_; }
    const platform::SpriteBank& sprites() const { return sprites_; }

    // The first launch: the build's first scene, as the window opens on it.
    void Launch() {
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(engine().LoadSceneNow(0, &errors));
        Draw();
    }

    // One presented frame as the window runs it (the shared frame loop): under a
    // full-window ad only the ad's clock goes on; else the input's touches, the engine
    // frame, then the picture.
    void Frame(double dt = kFrame) {
        loop_->Frame(dt);
        input_.RefreshFocus(engine());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    // Frames until the scene is `name`; false when it is not within `seconds`.
    bool RunUntilScene(const std::string& name, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (engine().sceneName() == name) return true;
            Frame();
        }
        return engine().sceneName() == name;
    }

    // A tap at a canvas pixel (y down): the pointer goes down in one frame and up in the
    // next. Over a full-window ad or the options, the window hands the press to them.
    void Tap(float x, float y) {
        if (router_->Press(x, y, false)) {
            input_.PointerUp(x, y);
            Frame();
            return;
        }
        input_.PointerDown(x, y);
        Frame();
        input_.PointerUp(x, y);
        Frame();
    }
    // A finger's swipe off the UI: down at (x, y), up `dy` canvas pixels lower (negative:
    // higher), a frame each.
    void Swipe(float x, float y, float dy) {
        input_.FingerDown(1, x, y);
        Frame();
        input_.FingerUp(1, x, y + dy);
        Frame();
    }
    // A key as the window takes it (names as the bindings write them), and its frames.
    void Key(const std::string& name) {
        input_.RefreshFocus(engine());
        router_->Key(name);
        do
            Frame();
        while (input_.busy());
    }
    void Pad(const std::string& button) {
        input_.RefreshFocus(engine());
        router_->Pad(button);
        do
            Frame();
        while (input_.busy());
    }

    // ---- What the player sees ------------------------------------------------------
    const platform::DrawList& Draw() {
        loop_->Draw();
        input_.RefreshFocus(engine());
        return loop_->list();
    }
    const platform::DrawList& list() const { return loop_->list(); }
    frontend::OptionsScreen& options() { return options_; }

    // The text runs drawn now, in drawing order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& item : list().items)
            if (item.kind == platform::DrawItem::Kind::Text && !item.text.empty())
                out.push_back(item.text);
        return out;
    }
    const platform::DrawItem* FindText(const std::string& text) const {
        for (const auto& item : list().items)
            if (item.kind == platform::DrawItem::Kind::Text && item.text == text) return &item;
        return nullptr;
    }
    bool Shows(const std::string& text) const { return FindText(text) != nullptr; }
    // The topmost clickable hit area under a point (y down).
    const platform::HitArea* TargetAt(float x, float y) const {
        const platform::HitArea* found = nullptr;
        for (const auto& area : list().hitAreas)
            if (area.clickable && platform::Contains(area.rect, {x, y})) found = &area;
        return found;
    }
    // The clickable target that carries a text (a button's caption): where a player
    // taps to press it.
    const platform::HitArea* TargetWithText(const std::string& text) const {
        const platform::DrawItem* item = FindText(text);
        if (item == nullptr) return nullptr;
        return TargetAt(item->dest.x + item->dest.w * 0.5f, item->dest.y + item->dest.h * 0.5f);
    }
    // Taps the middle of the target that carries `text`; false when none shows it.
    bool TapText(const std::string& text) {
        const platform::HitArea* area = TargetWithText(text);
        if (area == nullptr) return false;
        const platform::CanvasRect r = area->rect;
        Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        return true;
    }
    // The clickable target of an object path (its button's rect); null when not shown.
    const platform::HitArea* TargetOf(const std::string& path) const {
        for (const auto& area : list().hitAreas)
            if (const platform::GameObject* o = area.object.get();
                o != nullptr && o->path() == path)
                return &area;
        return nullptr;
    }
    bool TapTarget(const std::string& path) {
        const platform::HitArea* area = TargetOf(path);
        if (area == nullptr || !area->clickable) return false;
        const platform::CanvasRect r = area->rect;
        Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        return true;
    }
    // Quads of a sprite drawn now.
    std::vector<platform::CanvasRect> SpriteRects(const std::string& sprite) const {
        std::vector<platform::CanvasRect> out;
        const int index = sprites_.Find(sprite);
        for (const auto& item : list().items)
            if (item.kind == platform::DrawItem::Kind::Quad && item.sprite == index && index >= 0)
                out.push_back(item.dest);
        return out;
    }

    // ---- The character, as the eye follows it --------------------------------------
    // The character's world height (lane), or nothing when there is none.
    std::optional<float> CharacterY() {
        const platform::ObjectRef player = engine().FindWithTag("Player");
        if (!player) return std::nullopt;
        return player.get()->position().y;
    }
    // Plays the run by keys, dodging what comes at the character's lane (the hazards it
    // sees ahead), for `seconds` or until the run is over; true while it still runs.
    bool DodgeFor(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            const std::optional<float> y = CharacterY();
            if (!y) return false;
            const int move = DodgeMove(*y);
            if (move > 0)
                Key("W");
            else if (move < 0)
                Key("S");
            else
                Frame();
        }
        return CharacterY().has_value();
    }

  private:
    // +1 up, -1 down, 0 stay: away from a hazard ahead in the lane, to the nearer free
    // lane (the character moves half a unit per lane).
    int DodgeMove(float y) {
        const platform::ObjectRef player = engine().FindWithTag("Player");
        const float px = player.get()->position().x;
        auto danger = [&](float lane) {
            for (const auto& object : engine().objects()) {
                if (!object->activeInHierarchy() || object->tag() != "Enemy") continue;
                const platform::Vec3 p = object->position();
                if (p.x > px - 0.35f && p.x < px + 1.6f && std::abs(p.y - lane) < 0.3f) return true;
            }
            return false;
        };
        const float lane = std::round(y * 2.0f) / 2.0f;
        if (std::abs(y - lane) > 0.05f) return 0; // still moving between lanes
        if (!danger(lane)) return 0;
        if (lane + 0.5f <= 1.01f && !danger(lane + 0.5f)) return +1;
        if (lane - 0.5f >= -1.01f && !danger(lane - 0.5f)) return -1;
        return lane <= 0.0f ? +1 : -1;
    }

    std::unique_ptr<frontend::GameSession> session_;
    platform::SimulatedAds* ads_ = nullptr;
    frontend::FrontendSettings settings_;
    frontend::FrontendInput input_;
    frontend::OptionsScreen options_;
    platform::SpriteBank sprites_;
    NoWindow window_;
    std::unique_ptr<frontend::FrameLoop> loop_;
    std::unique_ptr<frontend::InputRouter> router_;
};

} // namespace shipped
