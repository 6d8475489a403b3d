#include "DrawFixture.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <tuple>

namespace testing_engine {
namespace {

using ::testing::ElementsAre;

using DrawListTest = DrawTest;

std::string Renderer(const std::string& name, int order, const std::string& extra = "") {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "SpriteRenderer", "sprite": "bar", "order": )" +
           std::to_string(order) + extra + "}]}";
}

TEST_F(DrawListTest, WorldSortsBySortingOrderThenCreation) {
    Show(std::string("[") + kCamera + "," + Renderer("A", 5) + "," + Renderer("B", 0) + "," +
         Renderer("C", 5) + "," + Renderer("D", -1) + "," + Renderer("E", 0) + "]");
    EXPECT_THAT(WorldPaths(), ElementsAre("D", "B", "E", "A", "C"));
    EXPECT_EQ(list.overlayBegin, list.items.size());
}

// What keeps a sprite off the screen, one case per scene.
struct HiddenCase {
    const char* name;
    const char* objects; // after the camera
    std::vector<std::string> drawn;
};

class HiddenTest : public DrawTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenTest, OnlyEnabledRenderersOnActiveObjectsDraw) {
    Show(std::string("[") + kCamera + "," + GetParam().objects + "]");
    EXPECT_EQ(WorldPaths(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenTest,
    ::testing::Values(
        HiddenCase{"ChildOfInactiveParent",
                   R"({"name": "P", "active": false, "children": [
                         {"name": "Kid", "components": [{"type": "SpriteRenderer", "sprite": "bar"}]}]},
                      {"name": "Q", "children": [
                         {"name": "Kid", "components": [{"type": "SpriteRenderer", "sprite": "bar"}]}]})",
                   {"Q/Kid"}},
        HiddenCase{
            "DisabledRenderer",
            R"({"name": "Off", "components": [{"type": "SpriteRenderer", "sprite": "bar", "enabled": false}]},
                      {"name": "On", "components": [{"type": "SpriteRenderer", "sprite": "bar"}]})",
            {"On"}},
        HiddenCase{"EmptySprite",
                   R"({"name": "Blank", "components": [{"type": "SpriteRenderer"}]},
                      {"name": "On", "components": [{"type": "SpriteRenderer", "sprite": "bar"}]})",
                   {"On"}},
        HiddenCase{
            "OffTheCanvas",
            R"({"name": "Far", "position": [40, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "bar"}]},
                      {"name": "Near", "position": [2.1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "bar"}]})",
            {"Near"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawListTest, NoMainCameraDrawsNoWorld) {
    Show("[" + Renderer("A", 0) + "]");
    EXPECT_EQ(list.worldEnd, 0u);
}

TEST_F(DrawListTest, WorldSpritesLandThroughTheCameraAtTheirPivot) {
    // 300 canvas pixels per world unit (half-height 1.2 over 360 pixels).
    Show(std::string("[") + kCamera + R"(,
        {"name": "Own", "position": [1, 0.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "bar"}]},
        {"name": "Sized", "position": [-1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "bar", "size": [0.2, 0.1]}]},
        {"name": "Corner", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "corner", "flipX": true}]}])");
    // Own size: 8x4 pixels at 8 per unit = 1 x 0.5 units = 300 x 150 pixels, centred.
    EXPECT_EQ(Only("Own").dest, (platform::CanvasRect{640 + 300 - 150, 360 - 150 - 75, 300, 150}));
    EXPECT_EQ(Only("Sized").dest, (platform::CanvasRect{340 - 30, 360 - 15, 60, 30}));
    // Pivot at the bottom left, mirrored: the sprite extends left of the position.
    EXPECT_EQ(Only("Corner").dest, (platform::CanvasRect{640 - 300, 360 - 300, 300, 300}));
    EXPECT_TRUE(Only("Corner").flipX);

    // The camera moves: everything shifts the other way.
    engine->FindByPath("Camera")->SetPosition({1, 0.5f, -10});
    Build();
    EXPECT_EQ(Only("Own").dest, (platform::CanvasRect{640 - 150, 360 - 75, 300, 150}));
}

TEST_F(DrawListTest, AnimatedSpritesPlayByTheirRateFromLevelTime) {
    LoadScene(std::string("[") + kCamera +
              R"(, {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "blink"}]}])");
    LoadBank();
    std::vector<int> frames;
    // 2 frames per second, not looping: 0, 0, 1, 1, 2, 2 (held).
    for (int i = 0; i < 6; ++i) {
        engine->Frame(0.25);
        Build();
        frames.push_back(Only("B").frame);
    }
    EXPECT_THAT(frames, ElementsAre(0, 1, 1, 2, 2, 2));
}

TEST_F(DrawListTest, ScrollingLayerTilesTheViewAndMoves) {
    // 1 x 0.5 units = 300 px wide tiles, moving left at 1 unit (300 px) per second.
    LoadScene(
        std::string("[") + kCamera +
        R"(, {"name": "Bg", "components": [{"type": "SpriteRenderer", "sprite": "bar", "scroll": -1}]}])");
    LoadBank();
    engine->Frame(0.25);
    Build();
    auto lefts = [&] {
        std::vector<float> x;
        for (const auto* item : ItemsOf("Bg"))
            x.push_back(item->dest.x);
        return x;
    };
    // After a quarter second: 75 px left of the centred tile at 490.
    EXPECT_THAT(lefts(), ElementsAre(-185, 115, 415, 715, 1015));
    for (int i = 0; i < 3; ++i)
        engine->Frame(0.25);
    Build();
    EXPECT_THAT(lefts(), ElementsAre(-110, 190, 490, 790, 1090)); // a whole tile on: 1 s
    for (const auto* item : ItemsOf("Bg"))
        EXPECT_EQ(item->dest.w, 300);
}

TEST_F(DrawListTest, HitFlashDrawsTheWhiteSilhouetteForItsTime) {
    LoadScene(std::string("[") + kCamera + R"(,
        {"name": "Hero", "components": [{"type": "SpriteRenderer", "sprite": "corner",
            "flashAnimator": "#anim", "flashTrigger": "shake2", "flashTime": 0.1}]},
        {"id": "anim", "name": "Anim", "components": [{"type": "Animator"}]}])");
    LoadBank();
    Frame();
    Build();
    const int normal = bank.Find("corner");
    EXPECT_EQ(Only("Hero").sprite, normal);
    auto* animator = engine->FindByPath("Anim")->GetComponent<platform::Animator>();
    animator->SetTrigger("shake"); // not the flash's trigger
    Build();
    EXPECT_EQ(Only("Hero").sprite, normal);
    animator->SetTrigger("shake2");
    Build();
    const int white = Only("Hero").sprite;
    ASSERT_EQ(white, bank.Get(normal).flash);
    // Every drawn pixel of the silhouette is white, the transparent ones stay so.
    const auto& px = bank.Get(white).frames[0];
    for (std::size_t i = 0; i < px.size(); i += 4)
        if (px[i + 3] != 0) {
            EXPECT_EQ(px[i] + px[i + 1] + px[i + 2], 765) << i / 4;
        }
    for (int i = 0; i < 5; ++i)
        Frame();
    Build();
    EXPECT_EQ(Only("Hero").sprite, white); // 1/12 s on
    for (int i = 0; i < 2; ++i)
        Frame();
    Build();
    EXPECT_EQ(Only("Hero").sprite, normal); // 7/60 s on: over
}

TEST_F(DrawListTest, CameraShakeDecaysToNothingOverItsTime) {
    LoadScene(std::string("[") + kCamera + "," + Renderer("A", 0) + "]");
    LoadBank();
    auto* camera = engine->FindByPath("Camera")->GetComponent<platform::Camera>();
    camera->shakeStrength = 0.05f;
    camera->shakeTime = 0.25f;
    camera->shake2Strength = 0.2f;
    camera->shake2Time = 0.5f;
    auto* animator = engine->FindByPath("Camera")->GetComponent<platform::Animator>();
    Frame();
    Build();
    const float still = Only("A").dest.x;

    for (const auto& [trigger, strength, time] :
         {std::tuple{"shake", 0.05f, 0.25f}, std::tuple{"shake2", 0.2f, 0.5f}}) {
        animator->SetTrigger(trigger);
        const double start = engine->levelTimeExact();
        float peak = 0.0f;
        for (int i = 0; i < 60; ++i) {
            const double t = engine->levelTimeExact() - start;
            const platform::Vec2 s = platform::MainCameraView(*engine).shake;
            const float size = std::hypot(s.x, s.y);
            // Never beyond the strength left at this time, and none once it is over.
            EXPECT_LE(size, strength * std::max(0.0, 1.0 - t / time) * std::sqrt(2.0f) + 1e-6f)
                << trigger << " at " << t;
            if (t >= time) {
                EXPECT_EQ(size, 0.0f) << trigger << " at " << t;
            }
            peak = std::max(peak, size);
            Frame();
        }
        EXPECT_GT(peak, strength * 0.5f) << trigger;
        Build();
        EXPECT_EQ(Only("A").dest.x, still) << trigger; // back where it was
    }
}

// A backdrop as large as the view keeps covering the whole canvas while the camera
// shakes (it reaches past the edge the shake pulls it from); a small sprite just moves.
TEST_F(DrawListTest, ABackdropCoversTheCanvasThroughAShake) {
    LoadScene(std::string("[") + kCamera + "," +
              Renderer("Backdrop", -30, R"(, "size": [4.27, 2.4])") + "," +
              Renderer("Rock", 0, R"(, "size": [0.2, 0.2])") + "]");
    LoadBank();
    auto* camera = engine->FindByPath("Camera")->GetComponent<platform::Camera>();
    camera->shake2Strength = 0.2f;
    camera->shake2Time = 0.5f;
    Frame();
    Build();
    const platform::CanvasRect rock = Only("Rock").dest;
    engine->FindByPath("Camera")->GetComponent<platform::Animator>()->SetTrigger("shake2");
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        Frame();
        Build();
        const platform::CanvasRect b = Only("Backdrop").dest;
        EXPECT_LE(b.x, 0.0f) << i;
        EXPECT_LE(b.y, 0.0f) << i;
        EXPECT_GE(b.x + b.w, 1280.0f) << i;
        EXPECT_GE(b.y + b.h, 720.0f) << i;
        const platform::CanvasRect r = Only("Rock").dest;
        moved = moved || r.x != rock.x || r.y != rock.y;
        EXPECT_EQ(r.w, rock.w);
        EXPECT_EQ(r.h, rock.h);
    }
    EXPECT_TRUE(moved);
}

// With reduce motion the camera holds still through its shakes.
TEST_F(DrawListTest, ReduceMotionHoldsTheCameraStill) {
    LoadScene(std::string("[") + kCamera + "," + Renderer("A", 0) + "]");
    LoadBank();
    engine->SetReduceMotion(true);
    Frame();
    Build();
    const platform::CanvasRect still = Only("A").dest;
    engine->FindByPath("Camera")->GetComponent<platform::Animator>()->SetTrigger("shake2");
    for (int i = 0; i < 10; ++i) {
        Frame();
        Build();
        EXPECT_EQ(Only("A").dest, still) << i;
        EXPECT_EQ(platform::MainCameraView(*engine).shake.x, 0.0f);
    }
}

TEST_F(DrawListTest, UiDrawsInHierarchyOrderAfterTheWorld) {
    Show(std::string("[") + kCamera + "," + Renderer("W", 100) + R"(,
        {"name": "Panel", "rect": {"size": [400, 300]}, "components": [{"type": "Image", "sprite": "panel"}],
         "children": [
           {"name": "Title", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [400, 50]},
            "components": [{"type": "Text", "text": "Hi", "size": 27, "align": "left"}]},
           {"name": "Off", "active": false, "rect": {}, "components": [{"type": "Image"}]},
           {"name": "Plain", "rect": {"size": [10, 10]}, "components": [{"type": "Image", "color": "#00ff00"}]}]},
        {"name": "Top", "rect": {}, "components": [{"type": "Image", "sprite": "bar"}]}])");
    EXPECT_THAT(WorldPaths(), ElementsAre("W"));
    EXPECT_THAT(UiPaths(), ElementsAre("Panel", "Panel/Title", "Panel/Plain", "Top"));
    const auto& title = Only("Panel/Title");
    EXPECT_EQ(title.kind, platform::DrawItem::Kind::Text);
    EXPECT_EQ(title.text, "Hi");
    EXPECT_EQ(title.size, 27);
    EXPECT_EQ(title.align, platform::TextAlign::Left);
    EXPECT_EQ(title.dest, (platform::CanvasRect{440, 210, 400, 50}));
    // An Image without a sprite is a plain rectangle of its colour.
    EXPECT_EQ(Only("Panel/Plain").sprite, bank.white());
    EXPECT_EQ(Only("Panel/Plain").tint, (platform::Color{0, 1, 0, 1}));
}

// Rects at the four corners of the canvas and of a parent rect.
struct CornerCase {
    const char* name;
    float anchor[2], pivot[2], pos[2];
    platform::CanvasRect expected; // 100 x 50, canvas pixels, y down
};

class CornerTest : public DrawTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTest, AnchorsAndPivotsPlaceRects) {
    const auto& c = GetParam();
    auto rect = [&](float scale) {
        char buf[256];
        std::snprintf(
            buf, sizeof buf,
            R"({"anchor": [%g, %g], "pivot": [%g, %g], "pos": [%g, %g], "size": [%g, %g]})",
            c.anchor[0], c.anchor[1], c.pivot[0], c.pivot[1], c.pos[0] * scale, c.pos[1] * scale,
            100 * scale, 50 * scale);
        return std::string(buf);
    };
    // The same rect in the canvas, and (at half the size) in a parent that covers the
    // canvas's top left quarter with a scale of one half.
    Show(R"([{"name": "R", "rect": )" + rect(1) + R"(, "components": [{"type": "Image"}]},
             {"name": "Q", "rect": {"anchor": [0, 1], "pivot": [0, 1], "size": [640, 360]},
              "children": [{"name": "R", "rect": )" +
         rect(0.5f) + R"(, "components": [{"type": "Image"}]}]}])");
    EXPECT_EQ(Only("R").dest, c.expected);
    const auto& e = c.expected;
    EXPECT_EQ(Only("Q/R").dest, (platform::CanvasRect{e.x / 2, e.y / 2, e.w / 2, e.h / 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, CornerTest,
    ::testing::Values(
        CornerCase{"BottomLeft", {0, 0}, {0, 0}, {10, 20}, {10, 650, 100, 50}},
        CornerCase{"TopLeft", {0, 1}, {0, 1}, {10, -20}, {10, 20, 100, 50}},
        CornerCase{"TopRight", {1, 1}, {1, 1}, {-10, -20}, {1170, 20, 100, 50}},
        CornerCase{"BottomRight", {1, 0}, {1, 0}, {-10, 20}, {1170, 650, 100, 50}},
        CornerCase{"CentrePivotAtACorner", {1, 1}, {0.5, 0.5}, {0, 0}, {1230, -25, 100, 50}},
        CornerCase{"CornerPivotAtTheCentre", {0.5, 0.5}, {1, 0}, {0, 0}, {540, 310, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawListTest, UiUnderAWorldObjectHangsAtItsScreenPosition) {
    Show(std::string("[") + kCamera + R"(,
        {"name": "Shop", "position": [1, -0.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "bar"}],
         "children": [{"name": "Entry", "children": [
            {"name": "Buy", "rect": {"anchor": [0.5, 0], "pos": [0, 150], "size": [200, 64]},
             "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
        {"name": "Board", "children": [
            {"name": "Line", "rect": {"anchor": [0, 1], "pivot": [0, 1], "size": [10, 10]},
             "components": [{"type": "Image"}]}]}])");
    // The shop stands at (940, 510) on the canvas; the button's centre 150 px above it.
    EXPECT_EQ(Only("Shop/Entry/Buy").dest, (platform::CanvasRect{840, 328, 200, 64}));
    // A plain object without a renderer is no world object: its rects nest in the canvas.
    EXPECT_EQ(Only("Board/Line").dest, (platform::CanvasRect{0, 0, 10, 10}));
}

TEST_F(DrawListTest, ButtonImagesShowWhetherTheyTakeClicks) {
    Show(R"([{"name": "On", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
             {"name": "Locked", "rect": {}, "components": [{"type": "Image", "color": "#808080"},
                                                          {"type": "Button", "interactable": false}]}])");
    EXPECT_EQ(Only("On").tint, (platform::Color{1, 1, 1, 1}));
    const platform::Color locked = Only("Locked").tint;
    EXPECT_LT(locked.r, 128.0f / 255.0f);
    EXPECT_LT(locked.a, 1.0f);
}

TEST_F(DrawListTest, SliderDrawsItsHandleAtTheValue) {
    Show(R"([{"name": "S", "rect": {"size": [200, 20]},
              "components": [{"type": "Image"}, {"type": "Slider", "minValue": -80, "maxValue": 0,
                                                 "value": -20, "fill": "bar"}]}])");
    const auto items = ItemsOf("S");
    ASSERT_EQ(items.size(), 3u); // track, fill, handle
    // The handle (20 px square) travels 180 px: three quarters along.
    EXPECT_EQ(items[2]->dest, (platform::CanvasRect{540 + 135, 350, 20, 20}));
    EXPECT_EQ(items[1]->dest, (platform::CanvasRect{540, 350, 145, 20}));
    EXPECT_EQ(items[1]->sprite, bank.Find("bar"));
}

TEST_F(DrawListTest, JsonNamesSpritesObjectsAndLayers) {
    Show(std::string("[") + kCamera + "," + Renderer("A", 3) +
         R"(, {"name": "T", "rect": {}, "components": [{"type": "Text", "text": "Go"}]}])");
    const auto j = nlohmann::json::parse(platform::DrawListJson(list, bank));
    EXPECT_EQ(j["worldEnd"], 1);
    EXPECT_EQ(j["overlayBegin"], 2);
    EXPECT_EQ(j["items"][0]["layer"], "world");
    EXPECT_EQ(j["items"][0]["sprite"], "bar");
    EXPECT_EQ(j["items"][0]["object"], "A");
    EXPECT_EQ(j["items"][0]["order"], 3);
    EXPECT_EQ(j["items"][0]["dest"], nlohmann::json::parse("[490, 285, 300, 150]"));
    EXPECT_EQ(j["items"][1]["kind"], "text");
    EXPECT_EQ(j["items"][1]["text"], "Go");
    EXPECT_EQ(j["items"][1]["layer"], "ui");
}

} // namespace
} // namespace testing_engine

namespace testing_engine {
namespace {

using ::testing::ElementsAre;

class ExpandQuadsTest : public DrawTest {
  protected:
    std::vector<platform::ExpandedQuad> Expand() {
        std::vector<platform::ExpandedQuad> quads;
        platform::ExpandQuads(list, bank, quads);
        return quads;
    }
    // One UI text of `size` in a rect at the canvas centre (400 x 50: at (440, 335)).
    std::vector<platform::ExpandedQuad> TextQuads(const std::string& text, const char* align,
                                                  int size = 27,
                                                  const char* rectSize = "[400, 50]") {
        Show(R"([{"name": "T", "rect": {"size": )" + std::string(rectSize) +
             R"(}, "components": [{"type": "Text", "size": )" + std::to_string(size) +
             R"(, "align": ")" + align + R"(", "color": "#ff0000", "text": )" +
             nlohmann::json(text).dump() + "}]}]");
        return Expand();
    }
};

TEST_F(ExpandQuadsTest, NineSliceKeepsItsBordersAtArtPixelSize) {
    Show(
        R"([{"name": "P", "rect": {"size": [100, 60]}, "components": [{"type": "Image", "sprite": "panel"}]},
             {"name": "Tiny", "rect": {"pos": [0, 200], "size": [6, 6]}, "components": [{"type": "Image", "sprite": "panel"}]}])");
    const auto quads = Expand();
    ASSERT_EQ(quads.size(), 9u + 4u);
    // Corners 1 art pixel = 4 canvas pixels; the middle stretches.
    EXPECT_EQ(quads[0].src, (platform::PixelRect{0, 0, 1, 1}));
    EXPECT_EQ(quads[0].dest, (platform::CanvasRect{590, 330, 4, 4}));
    EXPECT_EQ(quads[4].src, (platform::PixelRect{1, 1, 1, 1}));
    EXPECT_EQ(quads[4].dest, (platform::CanvasRect{594, 334, 92, 52}));
    EXPECT_EQ(quads[8].dest, (platform::CanvasRect{686, 386, 4, 4}));
    // Too small for its borders: they shrink together and the middle goes.
    EXPECT_EQ(quads[9].dest, (platform::CanvasRect{637, 157, 3, 3}));
    EXPECT_EQ(quads[12].dest, (platform::CanvasRect{640, 160, 3, 3}));
}

TEST_F(ExpandQuadsTest, TextLaysOutGlyphsAtTheFontsScale) {
    // Size 27 over 9 font pixels a line: 3 canvas pixels per font pixel. "H" is 5 wide,
    // "i" 1, one pixel apart: 7 font pixels, 21 canvas pixels; 7 rows, 21 pixels tall.
    struct Case {
        const char* align;
        float firstX;
    };
    for (const Case& c : {Case{"left", 440}, Case{"center", 630}, Case{"right", 819}}) {
        const auto quads = TextQuads("Hi", c.align);
        ASSERT_EQ(quads.size(), 2u) << c.align;
        EXPECT_EQ(quads[0].dest, (platform::CanvasRect{c.firstX, 350, 15, 21})) << c.align;
        EXPECT_EQ(quads[1].dest.x, c.firstX + 18) << c.align;
        EXPECT_EQ(quads[0].sprite, bank.font().sheet);
        EXPECT_EQ(quads[0].src, bank.font().Find('H')->src);
        EXPECT_EQ(quads[0].tint, (platform::Color{1, 0, 0, 1}));
    }
}

TEST_F(ExpandQuadsTest, TextWrapsAtBlanksAndShrinksToFitItsRect) {
    // "ab ab" is 4+1+4+1+4 = 14... at scale 3, wider than 30 px: two lines of "ab".
    auto quads = TextQuads("ab ab", "left", 27, "[30, 60]");
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].dest.y + 27, quads[2].dest.y); // the next line: 9 font pixels down
    EXPECT_EQ(quads[0].dest.x, quads[2].dest.x);
    // Three lines do not fit 60 px at scale 3 (75 px): the text drops to scale 2.
    quads = TextQuads("ab ab ab", "left", 27, "[30, 60]");
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[0].dest.h, 14);
    // A newline breaks the line; a character the font lacks draws as its fallback.
    quads = TextQuads("a\n\xc3\xa9", "left", 9, "[100, 100]");
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].src, bank.font().Find('?')->src);
    EXPECT_EQ(quads[1].dest.y, quads[0].dest.y + 9);
    // Blanks draw nothing; bytes that are not UTF-8 are the fallback too.
    engine->FindByPath("T")->GetComponent<platform::Text>()->text = " \xff ";
    Build();
    quads = Expand();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].src, bank.font().Find('?')->src);
}

// The rules of the layout on their edges, at the font's scale 3 (size 27): a line exactly
// as wide as its rect stays one line and one font pixel less breaks it at its blank; a
// word wider than the rect is never cut; text exactly as tall as its rect keeps its scale
// and one canvas pixel less shrinks it; the tall box is from the top of the first line to
// the baseline of the last, so the last line's descenders (g, y) hang below it, never
// counted; and the scale is the size over the line height, to the nearest.
TEST_F(ExpandQuadsTest, TextLayoutHoldsOnItsEdges) {
    LoadBank();
    const platform::Font& font = bank.font();
    const auto wide = [&](const std::string& text) {
        int w = 0;
        for (char c : text)
            w += font.Find(static_cast<std::uint32_t>(c))->advance;
        return w - font.spacing;
    };
    const int line = font.height + font.lineGap;
    const int box2 = 2 * line - font.lineGap - (font.height - font.baseline); // two lines
    struct Case {
        const char* name;
        std::string text;
        int w, h; // canvas pixels
        std::size_t lines;
        int scale;
    };
    const Case cases[] = {
        {"exactly as wide", "ab ab", 3 * wide("ab ab"), 60, 1, 3},
        {"a font pixel narrower", "ab ab", 3 * wide("ab ab") - 3, 60, 2, 3},
        {"a word wider than its rect", "abcdefgh", 12, 100, 1, 3},
        {"exactly as tall", "ab ab", 3 * wide("ab"), 3 * box2, 2, 3},
        {"a canvas pixel shorter", "ab ab", 3 * wide("ab"), 3 * box2 - 1, 2, 2},
        {"descenders below the box", "gy gy", 3 * wide("gy"), 3 * box2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rect = "[" + std::to_string(c.w) + ", " + std::to_string(c.h) + "]";
        const auto quads = TextQuads(c.text, "left", 27, rect.c_str());
        std::set<float> rows;
        for (const auto& q : quads)
            rows.insert(q.dest.y);
        EXPECT_EQ(rows.size(), c.lines);
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(platform::DrawnTextScale(Only("T"), bank), c.scale);
        EXPECT_EQ(quads[0].dest.h, static_cast<float>(quads[0].src.h * c.scale));
    }
    // One line in a rect exactly as tall as its box: the glyphs start at the rect's top
    // and the descenders reach below its bottom.
    const float tall = 3.0f * static_cast<float>(font.baseline);
    const std::string rect = "[100, " + std::to_string(3 * font.baseline) + "]";
    const auto quads = TextQuads("gy", "left", 27, rect.c_str());
    ASSERT_EQ(quads.size(), 2u);
    const float top = 360.0f - tall / 2;
    EXPECT_NEAR(quads[0].dest.y, top, 0.5f);
    EXPECT_EQ(platform::DrawnTextScale(Only("T"), bank), 3);
    for (const auto& q : quads)
        EXPECT_GT(q.dest.y + q.dest.h, top + tall + 1);

    struct Size {
        int size, scale;
    };
    for (const Size z : {Size{1, 1}, Size{13, 1}, Size{14, 2}, Size{27, 3}, Size{40, 4},
                         Size{41, 5}, Size{90, 10}}) {
        TextQuads("Hi", "left", z.size, "[1200, 700]");
        EXPECT_EQ(platform::DrawnTextScale(Only("T"), bank), z.scale) << "size " << z.size;
    }
}

} // namespace
} // namespace testing_engine
