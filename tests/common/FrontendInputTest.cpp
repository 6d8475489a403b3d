// A front end's input as the engine sees it, frame by frame: key swipes, the pointer as
// touch 0 through the shared hit test, which action a key shared by two takes, the
// pad's stick.

#include "platform/EngineFixture.h"

#include "frontend/common/FrontendInput.h"
#include "platform/render/SpriteBank.h"

#include <algorithm>

namespace {

using frontend::Action;
using platform::TouchPhase;

// A run: a pause button marked for focus loss; a menu-like button beside it.
const char* kRun = R"([
  {"name": "Counter", "id": "counter", "components": [{"type": "Probe", "label": "n"}]},
  {"name": "Pause", "rect": {"anchor": [0.25, 0.75], "size": [100, 50]},
   "components": [{"type": "Button", "shortcut": "Escape", "pressOnFocusLoss": true,
                   "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "pause"}]}]},
  {"name": "Other", "rect": {"anchor": [0.75, 0.75], "size": [100, 50]},
   "components": [{"type": "Button",
                   "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "other"}]}]}
])";

class FrontendInputTest : public testing_engine::EngineTest {
  protected:
    FrontendInputTest() { input.SetSettings(&settings); }

    // One frame as the window runs it; returns touch 0 of that frame, if any.
    std::vector<platform::Touch> Step() {
        input.BeforeFrame(*engine);
        Frame();
        return engine->touches();
    }
    static std::string Show(const std::vector<platform::Touch>& t) {
        if (t.empty()) return "none";
        static const char* kPhase[] = {"began", "moved", "stationary", "ended", "canceled"};
        return std::string(kPhase[static_cast<int>(t[0].phase)]) + " " +
               std::to_string(static_cast<int>(t[0].position.x)) + " " +
               std::to_string(static_cast<int>(t[0].position.y));
    }

    frontend::FrontendSettings settings;
    frontend::FrontendInput input;
};

TEST_F(FrontendInputTest, AKeySwipeBeginsInTheFrameOfThePressAndEnds40PxAwayInTheNext) {
    LoadScene(kRun);
    input.OnAction(*engine, Action::SwipeUp);
    input.OnAction(*engine, Action::SwipeDown);
    // Touch y counts upwards: up ends higher.
    EXPECT_EQ(Show(Step()), "began 640 360");
    EXPECT_EQ(Show(Step()), "ended 640 400");
    EXPECT_EQ(Show(Step()), "began 640 360");
    EXPECT_EQ(Show(Step()), "ended 640 320");
    EXPECT_EQ(Show(Step()), "none");
}

TEST_F(FrontendInputTest, ThePointerHoldsTouch0AndKeySwipesWaitForNobody) {
    LoadScene(kRun);
    input.PointerDown(100.0f, 600.0f);        // canvas pixels, y down
    input.OnAction(*engine, Action::SwipeUp); // dropped: the mouse holds touch 0
    EXPECT_EQ(Show(Step()), "began 100 120");
    EXPECT_EQ(Show(Step()), "stationary 100 120");
    input.PointerMove(100.0f, 590.0f);
    input.PointerMove(100.0f, 500.0f); // two moves between frames make one
    input.PointerUp(100.0f, 500.0f);
    EXPECT_EQ(Show(Step()), "moved 100 220");
    EXPECT_EQ(Show(Step()), "ended 100 220");
    EXPECT_EQ(Show(Step()), "none");
    // A second finger while the first holds touch 0 changes nothing.
    input.FingerDown(1, 10.0f, 10.0f);
    input.FingerDown(2, 20.0f, 20.0f);
    input.FingerUp(2, 20.0f, 20.0f);
    EXPECT_EQ(Show(Step()), "began 10 710");
    EXPECT_EQ(Show(Step()), "stationary 10 710");
    input.CancelPointer(*engine); // the window lost the focus
    EXPECT_EQ(Show(Step()), "canceled 10 710");
}

TEST_F(FrontendInputTest, APressAndReleaseOnAButtonClicksItThroughTheSharedHitTest) {
    LoadScene(kRun);
    // Other: anchor (0.75, 0.75) of the canvas: x 960, y 180 from the top.
    input.PointerDown(960.0f, 180.0f);
    input.PointerUp(962.0f, 182.0f);
    Step();
    EXPECT_THAT(log(), ::testing::Not(::testing::Contains("n say other")));
    Step();
    EXPECT_THAT(log(), ::testing::Contains("n say other"));
    // Released off the button: no click.
    input.PointerDown(960.0f, 180.0f);
    input.PointerUp(500.0f, 500.0f);
    Step();
    Step();
    EXPECT_EQ(std::count(log().begin(), log().end(), "n say other"), 1);
}

TEST_F(FrontendInputTest, AKeyBoundTwiceSwipesInARunAndMovesTheFocusElsewhere) {
    LoadScene(kRun);
    const std::vector<Action> up = settings.ActionsOfKey("Up");
    ASSERT_EQ(up, (std::vector<Action>{Action::SwipeUp, Action::FocusUp}));
    EXPECT_EQ(input.Choose(*engine, up), Action::SwipeUp);
    // Once the ring is shown (Tab), the arrows move it, even in a run.
    platform::SpriteBank noSprites;
    platform::DrawList list;
    input.AppendFocusRing(*engine, noSprites, list, false);
    input.OnAction(*engine, Action::FocusNext);
    EXPECT_EQ(input.Choose(*engine, up), Action::FocusUp);
    // Without a run (nothing marked for focus loss), the arrows move the ring at once.
    engine->FindByPath("Pause")->SetActive(false);
    input.focus().HideRing();
    EXPECT_EQ(input.Choose(*engine, up), Action::FocusUp);
    EXPECT_EQ(input.Choose(*engine, settings.ActionsOfKey("W")), Action::SwipeUp);
}

TEST_F(FrontendInputTest, BackPressesTheEscapeShortcutAndOtherKeysTheirOwn) {
    LoadScene(kRun);
    input.OnAction(*engine, Action::Back);
    Step();
    EXPECT_THAT(log(), ::testing::Contains("n say pause"));
    EXPECT_FALSE(input.PressShortcut(*engine, "Q"));
}

TEST(FrontendInputStick, TheStickSwipesOncePerPushPastHalfWay) {
    frontend::FrontendInput input;
    EXPECT_EQ(input.StickEdge(0, -10000), "");
    EXPECT_EQ(input.StickEdge(0, -20000), "leftstick-up");
    EXPECT_EQ(input.StickEdge(0, -32000), "");
    EXPECT_EQ(input.StickEdge(0, -12000), ""); // not back near the middle yet
    EXPECT_EQ(input.StickEdge(0, 0), "");
    EXPECT_EQ(input.StickEdge(0, 20000), "leftstick-down");
    EXPECT_EQ(input.StickEdge(1, 20000), "leftstick-down"); // each pad its own
}

} // namespace
