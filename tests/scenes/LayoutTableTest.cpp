// Every shipped scene in each of its states, measured as a phone shows it: the canvas is
// about 390 CSS px tall there, so a thumb needs a hit area of 88x88 canvas px (48 CSS px)
// that no other overlaps, an eye needs 3 canvas px per font pixel, and nothing of the UI
// may lie over a lane while the lanes are in play.

#include "ShippedGame.h"

#include "frontend/common/FrontendSettings.h"
#include "frontend/common/OptionsScreen.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::CanvasRect;
using shipped::OnCanvas;
using shipped::Overlap;

constexpr float kThumb = 88.0f;
constexpr int kFontScale = 3;
// The lanes of a run, and half their spacing: the band a lane's hazards, coins and
// character fill.
constexpr float kLanes[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
constexpr float kLaneHalf = 0.25f;

struct Target {
    std::string path;
    CanvasRect rect;
};

struct Smallest {
    float target = std::numeric_limits<float>::max();
    std::string targetWhere;
    int text = std::numeric_limits<int>::max();
    std::string textWhere;
};

std::string Describe(const CanvasRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," +
           std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.w)) +
           "x" + std::to_string(static_cast<int>(r.h)) + ")";
}

// Under a screen that stops the run and stands over the field (pause, death).
bool UnderModal(const platform::GameObject& o) {
    for (const platform::GameObject* p = &o; p != nullptr; p = p->parent())
        if (p->parent() == nullptr && (p->name() == "PauseScreen" || p->name() == "DeathScreen"))
            return true;
    return false;
}

class LayoutTable : public shipped::ShippedGame {
  protected:
    // Measures the state the scene is in now; `where` names it in messages. `banner`: the
    // ads' banner strip is up (or not), when the state says. Over the game, the front
    // end's options screen when it is open.
    void Measure(const std::string& where, bool lanes, std::optional<bool> banner = std::nullopt,
                 const frontend::OptionsScreen* options = nullptr) {
        SCOPED_TRACE(where);
        auto& eng = engine();
        auto view = platform::MainCameraView(eng);
        // The framing, not a hit's passing shake (which moves the whole world by up to
        // 0.08 units for 0.3 s).
        view.centre = {view.centre.x - view.shake.x, view.centre.y - view.shake.y};
        platform::DrawList list = Draw();
        if (options != nullptr) options->AppendTo(list, bank(), settings_);

        // Clickables: what a press can reach on the canvas. A full-window ad leaves only
        // its close button; the options screen only its rows.
        std::vector<Target> targets;
        bool adUp = false, bannerUp = false;
        for (const auto& area : list.hitAreas) {
            adUp = adUp || area.kind == platform::HitArea::Kind::AdClose;
            bannerUp = bannerUp || area.kind == platform::HitArea::Kind::Banner;
        }
        if (banner) {
            EXPECT_EQ(bannerUp, *banner) << (*banner ? "no banner" : "a banner") << " on screen";
        }
        bannerStates_ += bannerUp ? 1 : 0;
        adStates_ += adUp ? 1 : 0;
        if (options != nullptr && options->open()) {
            for (int row = 0; row < options->rowCount(); ++row)
                targets.push_back({"options row \"" + options->RowLabel(row, settings_) + "\"",
                                   options->RowRect(row)});
        } else {
            for (const auto& area : list.hitAreas) {
                if (!area.clickable || !OnCanvas(area.rect)) continue;
                if (adUp && area.kind != platform::HitArea::Kind::AdClose) continue;
                const auto* o = area.object.get();
                const std::string path = o != nullptr ? o->path()
                                         : area.kind == platform::HitArea::Kind::Banner
                                             ? "ad banner"
                                             : "ad close";
                targets.push_back({path, area.rect});
            }
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const auto& t = targets[i];
            const float side = std::min(t.rect.w, t.rect.h);
            if (side < smallest_.target) {
                smallest_.target = side;
                smallest_.targetWhere = where + ": " + t.path + " " + Describe(t.rect);
            }
            if (t.path != "ad banner") {
                EXPECT_GE(t.rect.w, kThumb) << t.path << " " << Describe(t.rect);
                EXPECT_GE(t.rect.h, kThumb) << t.path << " " << Describe(t.rect);
            }
            for (std::size_t j = i + 1; j < targets.size(); ++j)
                EXPECT_FALSE(Overlap(t.rect, targets[j].rect))
                    << t.path << " " << Describe(t.rect) << " overlaps " << targets[j].path << " "
                    << Describe(targets[j].rect);
        }

        // Texts and the UI's pictures, as drawn.
        CanvasRect band{0, 0, platform::kCanvasWidth, 0};
        if (lanes) {
            const float top = view.ToCanvas({0, kLanes[4] + kLaneHalf, 0}).y;
            const float bottom = view.ToCanvas({0, kLanes[0] - kLaneHalf, 0}).y;
            band = {0, top, platform::kCanvasWidth, bottom - top};
            EXPECT_GE(top, 0.0f) << "the top lane leaves the canvas";
            EXPECT_LE(bottom, platform::kCanvasHeight) << "the bottom lane leaves the canvas";
            if (bannerUp) {
                EXPECT_FALSE(Overlap(platform::AdOverlay::Banner(), band))
                    << "the banner covers a lane";
            }
        }
        std::vector<platform::ExpandedQuad> quads;
        for (std::size_t i = list.worldEnd; i < list.items.size(); ++i) {
            const auto& item = list.items[i];
            const auto* object = item.object.get();
            const std::string path = object != nullptr ? object->path() : "overlay";
            CanvasRect drawn = item.dest;
            if (item.kind == platform::DrawItem::Kind::Text) {
                if (item.text.empty() || !OnCanvas(item.dest)) continue;
                platform::DrawList one;
                one.items.push_back(item);
                platform::ExpandQuads(one, bank(), quads);
                if (quads.empty()) continue;
                const int scale = static_cast<int>(quads[0].dest.h / quads[0].src.h);
                if (scale < smallest_.text) {
                    smallest_.text = scale;
                    smallest_.textWhere = where + ": " + path + " \"" + item.text + "\"";
                }
                EXPECT_GE(scale, kFontScale) << path << " \"" << item.text << "\"";
                // What the glyphs cover, not the label's whole rect.
                float x0 = quads[0].dest.x, y0 = quads[0].dest.y, x1 = x0, y1 = y0;
                for (const auto& q : quads) {
                    x0 = std::min(x0, q.dest.x);
                    y0 = std::min(y0, q.dest.y);
                    x1 = std::max(x1, q.dest.x + q.dest.w);
                    y1 = std::max(y1, q.dest.y + q.dest.h);
                }
                drawn = {x0, y0, x1 - x0, y1 - y0};
            }
            if (lanes && object != nullptr && !UnderModal(*object) && OnCanvas(drawn)) {
                EXPECT_FALSE(Overlap(drawn, band))
                    << path << " " << Describe(drawn) << " lies over the lanes " << Describe(band);
            }
        }
        ++states_;
    }

    void Report() {
        std::cout << "[ layout ] " << states_ << " states (" << bannerStates_
                  << " with the banner, " << adStates_
                  << " under a full-window ad); smallest target " << smallest_.target << " px ("
                  << smallest_.targetWhere << "); smallest text " << smallest_.text
                  << " px per font pixel (" << smallest_.textWhere << ")\n";
    }

    // Runs frames until the death screen is up (a character standing still loses its
    // hearts), at most `seconds` of level time.
    bool RunToDeath(double seconds) {
        Run("dt 0.05");
        for (int i = 0; i < static_cast<int>(seconds / 0.05); ++i) {
            if (auto d = RectOf("DeathScreen")) return true;
            Run("frames 1");
        }
        return RectOf("DeathScreen").has_value();
    }

    Smallest smallest_;
    int states_ = 0;
    int bannerStates_ = 0, adStates_ = 0;
    frontend::FrontendSettings settings_;
};

TEST_F(LayoutTable, EveryScreenFitsAThumbAndAnEye) {
    // The ads as the window and the page show them: the banner strip, a full-window ad
    // with its countdown and close button.
    Run("ads simulated");
    // A first launch: nothing owned, every level locked; then a rich player, for whom
    // every entry shows its buy and choose buttons.
    Run("load Splash\nframes 2");
    Measure("Splash", false, false);
    Run("load First\nframes 60");
    Measure("First (tutorial)", true, false);
    for (const char* store : {"", "store int MoneyGold 5000\n"}) {
        std::string setup = store;
        for (const char* c :
             {"Turtle", "Candy", "Log", "Feather", "Fish", "Dice", "Horn", "Powder", "Hell"})
            if (!setup.empty()) setup += std::string("store int Money") + c + " 5000\n";
        Run(setup + "load Menu\nframes 3");
        const std::string who = setup.empty() ? "Menu (first launch)" : "Menu (rich)";
        for (int page = 0; page < 5; ++page) {
            Run("call Pages MenuPages.Show " + std::to_string(page) + "\nframes 1");
            Measure(who + " page " + std::to_string(page), false, false);
        }
    }
    // The options screen as a phone lays it out (a finger opened it: Close first, no rows
    // of keys or pads), opened by the settings page's Controls.
    {
        Run("load Menu\nframes 3");
        ASSERT_TRUE(TapCaption("Settings"));
        ASSERT_TRUE(TapCaption("Controls"));
        const auto requests = engine().TakeHostRequests();
        ASSERT_EQ(requests, std::vector<std::string>{"options"});
        frontend::OptionsScreen options(frontend::OptionsScreen::AllActions());
        options.SetTouchFirst(true);
        options.Open();
        std::vector<std::string> rows;
        for (int row = 0; row < options.rowCount(); ++row)
            rows.push_back(options.RowLabel(row, settings_));
        EXPECT_EQ(rows, (std::vector<std::string>{"Close", "Fullscreen: Off", "Integer scale: Off",
                                                  "Colour-blind palette: Off", "Mute: Off",
                                                  "Reduce motion: Off", "Vibration: On"}));
        Measure("Options (touch)", false, false, &options);
    }
    for (int n = 1; n <= 10; ++n) {
        const std::string level = "Level" + std::to_string(n);
        Run("load " + level + "\ndt 0.016666667\nframes 120");
        Measure(level + " run", true, false);
        Run("click PauseButton\nframes 1");
        Measure(level + " paused", true, false);
        Run("frames 100"); // the banner loads under the pause screen
        Measure(level + " paused, banner", true, true);
        if (n == 1) {
            // The revive's rewarded ad over the pause screen, counting down, then earned.
            ASSERT_TRUE(TapCaption("+1 heart"));
            ASSERT_TRUE(Shows("Test ad: rewarded video"));
            Measure(level + " rewarded ad, counting down", true, false);
            Run("frames 300");
            ASSERT_TRUE(Shows("Reward earned - close the ad"));
            Measure(level + " rewarded ad, earned", true, false);
            const auto close = platform::AdOverlay::CloseButton();
            ASSERT_TRUE(TapAt(close.x + close.w / 2, close.y + close.h / 2));
            ASSERT_FALSE(Shows("Test ad: rewarded video"));
            // The reward resumes the run, its banner gone.
            ASSERT_FALSE(Shows("Paused"));
            Measure(level + " run after the reward", true, false);
        }
        Run("click PauseScreen/Play\nframes 1");
        // The third death in a row brings the death screen's interstitial once it loads.
        if (n == 2) Run("store int DeathMenu 2");
        ASSERT_TRUE(RunToDeath(300)) << level << ": the death screen never came";
        Run("frames 1");
        Measure(level + " death", true, false);
        Run("dt 0.016666667\nframes 100");
        // Every third death in a row (the second level's, then every third).
        ASSERT_EQ(Shows("Test ad: interstitial"), n % 4 == 2) << "the interstitial";
        if (Shows("Test ad: interstitial")) {
            Measure(level + " death, interstitial", true, false);
            const auto close = platform::AdOverlay::CloseButton();
            ASSERT_TRUE(TapAt(close.x + close.w / 2, close.y + close.h / 2));
        }
        Measure(level + " death, banner", true, true);
        // Left as a player leaves it, which takes its banner down.
        ASSERT_TRUE(TapCaption("Menu"));
        Run("frames 2");
        ASSERT_EQ(engine().sceneName(), "Menu");
    }
    // With a boards server: the header's World button, and its page loading, then full
    // (ten rows of the longest names, the day's challenge known).
    Run("boards on\nload Menu\nframes 3");
    Measure("Menu (world boards) page 0", false, false);
    Run("call Pages MenuPages.Show 5\ncall World/Board WorldBoardView.Refresh\nframes 1");
    Measure("World view (loading)", false, false);
    std::string entries;
    for (int i = 1; i <= 10; ++i)
        entries += std::string(i > 1 ? ", " : "") + "{\"rank\": " + std::to_string(i) +
                   ", \"name\": \"WWWWWWWWWWWWWW" + std::to_string(10 + i) +
                   "\", \"score\": " + std::to_string(100000 - i) + "}";
    Run("boards daily {\"date\": \"2026-12-25\", \"level\": 10, \"seed\": 7}\n"
        "boards page 1 {\"entries\": [" +
        entries + "], \"player_rank\": 123456}\nframes 1");
    Measure("World view (top ten)", false, false);
    Report();
}

// A hit shakes the camera by up to 0.08 units: the world's background still fills the
// whole canvas, so no edge of it ever shows the black behind.
TEST_F(LayoutTable, TheBackgroundFillsTheCanvasUnderTheStrongestShake) {
    constexpr float kShake = 0.08f;
    for (int n = 0; n <= 10; ++n) {
        const std::string scene = n == 0 ? "First" : "Level" + std::to_string(n);
        SCOPED_TRACE(scene);
        Run("load " + scene + "\nframes 2");
        auto* camera = engine().FindWithTag("MainCamera").get();
        ASSERT_NE(camera, nullptr);
        const auto at = camera->position();
        for (const float dx : {-kShake, kShake})
            for (const float dy : {-kShake, kShake}) {
                camera->SetPosition({at.x + dx, at.y + dy, at.z});
                const auto& list = Draw();
                // The union of the world's pictures, row by row: every canvas row is
                // covered from edge to edge by some picture.
                for (float y = 0.5f; y < platform::kCanvasHeight; y += 1.0f) {
                    bool covered = false;
                    for (std::size_t i = 0; i < list.worldEnd && !covered; ++i) {
                        const auto& d = list.items[i].dest;
                        covered = d.y <= y && d.y + d.h > y && d.x <= 0.0f &&
                                  d.x + d.w >= platform::kCanvasWidth;
                    }
                    if (!covered) {
                        ADD_FAILURE()
                            << "canvas row " << y << " is not covered with the camera moved by "
                            << dx << ", " << dy;
                        break;
                    }
                }
            }
        camera->SetPosition(at);
    }
}

// The ads' own overlay: a full-window ad's close button and the banner.
TEST_F(LayoutTable, TheAdOverlayFitsAThumb) {
    const auto close = platform::AdOverlay::CloseButton();
    EXPECT_GE(close.w, kThumb);
    EXPECT_GE(close.h, kThumb);
    EXPECT_TRUE(OnCanvas(close));
}

} // namespace
