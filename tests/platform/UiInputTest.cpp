#include "DrawFixture.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiInput.h"

namespace testing_engine {
namespace {

using platform::TouchPhase;
using ::testing::ElementsAre;

// A button at the canvas centre whose click writes its name to the log.
std::string ButtonAt(const std::string& name, const std::string& extra = "",
                     const std::string& buttonExtra = "", const std::string& size = "[200, 100]") {
    return R"({"name": ")" + name + R"(", "rect": {"size": )" + size + R"(})" + extra +
           R"(, "components": [{"type": "Image"}, {"type": "Button")" + buttonExtra +
           R"(, "onClick": [{"target": "#log", "call": "Probe.Say", "arg": ")" + name + R"("}]}]})";
}

constexpr const char* kLog = R"({"id": "log", "name": "Log", "components": [{"type": "Probe"}]})";

class UiInputTest : public DrawTest {
  protected:
    // A tap at a canvas pixel (y up), as the scenario's `press`: two frames.
    void Press(float x, float y) {
        engine->SetTouches({{TouchPhase::Began, {x, y}}});
        Frame();
        engine->SetTouches({{TouchPhase::Ended, {x, y}}});
        Frame();
    }
    std::vector<std::string> Clicks() {
        std::vector<std::string> said;
        for (const auto& line : log())
            if (line.rfind(" say ", 0) == 0) said.push_back(line.substr(5));
        return said;
    }
};

// Overlapping buttons at the centre: which one a press reaches.
struct HitCase {
    const char* name;
    std::string objects;
    std::vector<std::string> clicked;
};

class HitTest : public UiInputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, APressReachesTheTopmostClickableButton) {
    LoadScene(std::string("[") + kLog + "," + GetParam().objects + "]");
    Frame();
    Press(640, 360);
    EXPECT_EQ(Clicks(), GetParam().clicked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(
        HitCase{"TopmostWins", ButtonAt("Under") + "," + ButtonAt("Over"), {"Over"}},
        HitCase{"ChildOverParent",
                ButtonAt("Under", R"(, "children": [)" + ButtonAt("Kid") + "]"),
                {"Kid"}},
        HitCase{"NonInteractableOnTopLetsThrough",
                ButtonAt("Under") + "," + ButtonAt("Locked", "", R"(, "interactable": false)"),
                {"Under"}},
        HitCase{"DisabledOnTopLetsThrough",
                ButtonAt("Under") + "," + ButtonAt("Off", "", R"(, "enabled": false)"),
                {"Under"}},
        HitCase{"InactiveOnTopLetsThrough",
                ButtonAt("Under") + "," + ButtonAt("Gone", R"(, "active": false)"),
                {"Under"}},
        HitCase{"UnderAnInactiveParent",
                ButtonAt("Under") +
                    R"(, {"name": "P", "active": false, "rect": {}, "children": [)" +
                    ButtonAt("Kid") + "]}",
                {"Under"}},
        HitCase{"SmallButton",
                ButtonAt("Small", "", "", "[10, 10]") + R"(,
                {"name": "Beside", "rect": {"pos": [200, 0]}, "components": [{"type": "Button"}]})",
                {"Small"}},
        HitCase{"NothingThere", ButtonAt("Away", R"(, "position": [0, 0, 0])", "", "[0, 0]"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiInputTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    LoadScene(std::string("[") + kLog + "," + ButtonAt("B") + "]");
    Frame();
    // Pressed on the button, released beside it (a swipe that started on it): nothing.
    engine->SetTouches({{TouchPhase::Began, {640, 360}}});
    Frame();
    EXPECT_EQ(engine->ui().pressed().get(), engine->FindByPath("B"));
    engine->SetTouches({{TouchPhase::Ended, {640, 500}}});
    Frame();
    // Pressed beside it, released on it: nothing either.
    engine->SetTouches({{TouchPhase::Began, {640, 500}}});
    Frame();
    engine->SetTouches({{TouchPhase::Ended, {640, 360}}});
    Frame();
    EXPECT_TRUE(Clicks().empty());
    // A button that stops taking clicks while held does not click on release.
    engine->SetTouches({{TouchPhase::Began, {640, 360}}});
    Frame();
    engine->FindByPath("B")->GetComponent<platform::Button>()->interactable = false;
    engine->SetTouches({{TouchPhase::Ended, {640, 360}}});
    Frame();
    EXPECT_TRUE(Clicks().empty());
    engine->FindByPath("B")->GetComponent<platform::Button>()->interactable = true;
    Press(700, 400);
    EXPECT_THAT(Clicks(), ElementsAre("B"));
}

// Two buttons side by side, as on a menu row: a finger that slides from one to the other
// clicks neither, however it goes; a tap on each clicks that one.
TEST_F(UiInputTest, APressReleasedOnTheNeighbouringButtonClicksNeither) {
    LoadScene(std::string("[") + kLog + "," +
              ButtonAt("Left", R"(, "rect": {"pos": [-110, 0], "size": [200, 100]})") + "," +
              ButtonAt("Right", R"(, "rect": {"pos": [110, 0], "size": [200, 100]})") + "]");
    Frame();
    for (const auto& [from, to] : {std::pair{530.0f, 750.0f}, std::pair{750.0f, 530.0f}}) {
        engine->SetTouches({{TouchPhase::Began, {from, 360}}});
        Frame();
        engine->SetTouches({{TouchPhase::Moved, {to, 360}}});
        Frame();
        engine->SetTouches({{TouchPhase::Ended, {to, 360}}});
        Frame();
        engine->SetTouches({{TouchPhase::Began, {from, 360}}});
        Frame();
        engine->SetTouches({{TouchPhase::Ended, {to, 360}}});
        Frame();
    }
    EXPECT_TRUE(Clicks().empty());
    Press(530, 360);
    Press(750, 360);
    EXPECT_THAT(Clicks(), ElementsAre("Left", "Right"));
}

// The slider 200 x 20 at the centre: its 20-px knob's centre runs from x 550 (-80) to 730 (0).
TEST_F(UiInputTest, ASliderJumpsToThePressAndFollowsTheDrag) {
    LoadScene(R"([{"name": "S", "rect": {"size": [200, 20]},
                   "components": [{"type": "Image"}, {"type": "Slider", "minValue": -80, "maxValue": 0}]}])");
    Frame();
    auto* slider = engine->FindByPath("S")->GetComponent<platform::Slider>();
    engine->SetTouches({{TouchPhase::Began, {595, 360}}}); // a quarter along
    Frame();
    EXPECT_FLOAT_EQ(slider->value, -60);
    engine->SetTouches({{TouchPhase::Moved, {685, 300}}}); // off the rect: still dragging
    Frame();
    EXPECT_FLOAT_EQ(slider->value, -20);
    engine->SetTouches({{TouchPhase::Moved, {900, 300}}});
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 0);
    engine->SetTouches({{TouchPhase::Ended, {640, 300}}});
    Frame();
    EXPECT_FLOAT_EQ(slider->value, -40);
    engine->SetTouches({{TouchPhase::Moved, {540, 360}}}); // released: no longer follows
    Frame();
    EXPECT_FLOAT_EQ(slider->value, -40);
}

// A press on the knob, anywhere on it, takes the knob as it stands: without a drag the
// value stays; a drag moves it by the finger's way, not to the finger's point.
TEST_F(UiInputTest, APressOnASlidersKnobKeepsItsValueUntilTheDrag) {
    LoadScene(R"([{"name": "S", "rect": {"size": [200, 20]},
                   "components": [{"type": "Image"}, {"type": "Slider", "minValue": -80, "maxValue": 0, "value": -20}]}])");
    Frame();
    auto* slider = engine->FindByPath("S")->GetComponent<platform::Slider>();
    // The knob at -20: centred at x 685, drawn from 675 to 695.
    for (const float x : {676.0f, 685.0f, 694.0f}) {
        SCOPED_TRACE(x);
        Press(x, 360);
        EXPECT_FLOAT_EQ(slider->value, -20);
    }
    engine->SetTouches({{TouchPhase::Began, {690, 360}}}); // 5 px right of its centre
    Frame();
    engine->SetTouches({{TouchPhase::Moved, {645, 360}}}); // 45 px to the left: a quarter
    Frame();
    EXPECT_FLOAT_EQ(slider->value, -40);
    engine->SetTouches({{TouchPhase::Ended, {645, 360}}});
    Frame();
    EXPECT_FLOAT_EQ(slider->value, -40);
}

// A window of each common shape: the letterbox maps a press on the button's centre,
// given in window pixels, to the button, and a press in the bars to nothing.
struct WindowCase {
    const char* name;
    float width, height;
    platform::CanvasRect viewport; // the canvas area in the window
};

class LetterboxTest : public UiInputTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LetterboxTest, APressInTheWindowLandsOnTheCanvasPixel) {
    const auto& c = GetParam();
    const auto box = platform::Letterbox::Fit(c.width, c.height);
    EXPECT_EQ(box.viewport(), c.viewport);
    // The button 100 x 50 at the canvas's bottom right corner, 20 px in.
    LoadScene(std::string("[") + kLog + "," + ButtonAt("Corner") + "]");
    engine->FindByPath("Corner")->SetRect(
        {{1.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 20.0f}, {100.0f, 50.0f}});
    Frame();
    // Its centre, canvas (1210, 675) y down, as the window sees it.
    const platform::Vec2 inWindow = box.CanvasToWindow({1210, 675});
    const platform::Vec2 canvas = box.WindowToCanvas(inWindow);
    EXPECT_NEAR(canvas.x, 1210, 1e-3);
    EXPECT_NEAR(canvas.y, 675, 1e-3);
    const platform::Vec2 touch = platform::CanvasToTouch(canvas);
    Press(touch.x, touch.y);
    EXPECT_THAT(Clicks(), ElementsAre("Corner"));
    // The bar beside or below the canvas maps outside it.
    const platform::Vec2 bar = box.WindowToCanvas({c.width - 1, c.height - 1});
    if (c.viewport.x > 0) {
        EXPECT_GT(bar.x, 1280);
    }
    if (c.viewport.y > 0) {
        EXPECT_GT(bar.y, 720);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(WindowCase{"Wide16x9", 1920, 1080, {0, 0, 1920, 1080}},
                                           WindowCase{"Tablet4x3", 1024, 768, {0, 96, 1024, 576}},
                                           WindowCase{
                                               "Ultrawide21x9", 2520, 1080, {300, 0, 1920, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Letterbox, IntegerScaleKeepsWholeMultiples) {
    const auto box = platform::Letterbox::Fit(2000, 1200, true);
    EXPECT_EQ(box.scale, 1.0f);
    EXPECT_EQ(box.viewport(), (platform::CanvasRect{360, 240, 1280, 720}));
    // A window smaller than the canvas still shows all of it.
    EXPECT_FLOAT_EQ(platform::Letterbox::Fit(640, 360, true).scale, 0.5f);
}

// The page draws the canvas at the largest whole multiple its device pixels hold, and the
// browser scales that: a phone across at 3x (2532x1170) draws 1280x720, a 4K screen 3x.
TEST(Letterbox, ThePageDrawsTheLargestWholeMultipleTheDeviceHolds) {
    struct Case {
        float width, height;
        int multiple;
    };
    for (const Case c :
         {Case{2532, 1170, 1}, Case{1688, 780, 1}, Case{844, 390, 1}, Case{1280, 720, 1},
          Case{2560, 1439, 1}, Case{2560, 1440, 2}, Case{3839.9f, 2159.9f, 3}, Case{3840, 2160, 3},
          Case{7680, 1440, 2}, Case{0, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(platform::WholeCanvasMultiple(c.width, c.height), c.multiple);
    }
}

TEST_F(UiInputTest, UiUnderAWorldObjectIsPressedWhereItIsDrawn) {
    LoadScene(std::string("[") + kLog + "," + kCamera + R"(,
        {"name": "Shop", "position": [1, -0.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "bar"}],
         "children": [)" +
              ButtonAt("Buy") + "]}]");
    Frame();
    Press(640, 360); // the canvas centre: nothing there
    EXPECT_TRUE(Clicks().empty());
    Press(940, 210); // the shop's screen position, y up
    EXPECT_THAT(Clicks(), ElementsAre("Buy"));
}

TEST_F(UiInputTest, AFullWindowAdTakesPressesUntilItsCloseButtonEndsIt) {
    LoadScene(std::string("[") + kLog + "," + ButtonAt("Under", "", "", "[1280, 720]") + "]");
    auto backend = std::make_unique<platform::SimulatedAds>(
        [] { return platform::Reachability::LocalNetwork; },
        platform::SimulatedAds::Timing{0.0, 5.0, false});
    platform::SimulatedAds* sim = backend.get();
    engine->ads().SetBackend(std::move(backend));
    engine->ui().SetAdOverlay(sim);
    const auto ad = engine->ads().CreateInterstitial("unit");
    engine->ads().Load(ad);
    Frame();
    engine->ads().Show(ad);
    Frame();
    ASSERT_TRUE(sim->showing());
    LoadBank();
    Build(sim);
    EXPECT_GT(list.items.size(), list.overlayBegin); // the overlay is drawn over the game
    Press(640, 360);
    EXPECT_TRUE(Clicks().empty()); // the game beneath gets nothing
    EXPECT_TRUE(engine->touches().empty());
    const auto close = platform::AdOverlay::CloseButton();
    const platform::Vec2 at =
        platform::CanvasToTouch({close.x + close.w / 2, close.y + close.h / 2});
    Press(at.x, at.y);
    EXPECT_FALSE(sim->showing());
    Press(640, 360);
    EXPECT_THAT(Clicks(), ElementsAre("Under"));
}

} // namespace
} // namespace testing_engine
