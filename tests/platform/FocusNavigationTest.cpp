// Focus navigation: which targets a screen offers, where arrows and Tab take the focus,
// and what Enter and a slider's left/right queue for the next frame.

#include "EngineFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Slider.h"

namespace {

using platform::FocusMove;

// A 3x2 grid of buttons (A B C over D E F), a hidden one, a non-interactable one, a
// slider and a button under an inactive parent. Each button counts its clicks.
const char* kGrid = R"([
  {"name": "Counter", "id": "counter", "components": [{"type": "Probe", "label": "n"}]},
  {"name": "A", "rect": {"anchor": [0.25, 0.75], "size": [100, 50]},
   "components": [{"type": "Button", "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "A"}]}]},
  {"name": "B", "rect": {"anchor": [0.5, 0.75], "size": [100, 50]},
   "components": [{"type": "Button", "shortcut": "Escape",
                   "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "B"}]}]},
  {"name": "C", "rect": {"anchor": [0.75, 0.75], "size": [100, 50]},
   "components": [{"type": "Button", "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "C"}]}]},
  {"name": "D", "rect": {"anchor": [0.25, 0.25], "size": [100, 50]},
   "components": [{"type": "Button", "pressOnFocusLoss": true,
                   "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "D"}]}]},
  {"name": "E", "rect": {"anchor": [0.5, 0.25], "size": [100, 50]},
   "components": [{"type": "Button", "interactable": false}]},
  {"name": "F", "rect": {"anchor": [0.75, 0.25], "size": [100, 50]},
   "components": [{"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5}]},
  {"name": "Hidden", "active": false, "rect": {"anchor": [0.5, 0.5], "size": [100, 50]},
   "components": [{"type": "Button", "shortcut": "Escape"}]},
  {"name": "Top", "rect": {"anchor": [0.5, 0.5], "size": [100, 50]},
   "children": [{"name": "Child", "active": false, "rect": {"size": [10, 10]},
                 "components": [{"type": "Button"}]}],
   "components": [{"type": "Button", "shortcut": "Escape",
                   "onClick": [{"target": "#counter", "call": "Probe.Say", "arg": "Top"}]}]}
])";

class FocusNavigationTest : public testing_engine::EngineTest {
  protected:
    std::string Focused() const {
        const platform::FocusTarget* t = nav.current();
        return t == nullptr ? "" : t->object->name();
    }
    void Refresh() { nav.Update(platform::CollectFocusTargets(*engine)); }
    platform::FocusNavigator nav;
};

TEST_F(FocusNavigationTest, TargetsAreTheClickableButtonsAndSlidersInHierarchyOrder) {
    LoadScene(kGrid);
    std::vector<std::string> names;
    for (const auto& t : platform::CollectFocusTargets(*engine))
        names.push_back(t.object->name() + (t.slider ? "(slider)" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "F(slider)", "Top"}));
}

TEST_F(FocusNavigationTest, ArrowsGoToTheNearestTargetThatWayAndStopAtTheEdge) {
    LoadScene(kGrid);
    Refresh();
    // The first key only shows the ring, on the first target.
    EXPECT_FALSE(nav.ringVisible());
    nav.Move(FocusMove::Right);
    EXPECT_TRUE(nav.ringVisible());
    EXPECT_EQ(Focused(), "A");
    // Along the way counts once, across it twice: from F, D (640 px left) beats Top
    // (320 left, 180 up); E is not interactable, so nothing stands between.
    const std::pair<FocusMove, const char*> steps[] = {
        {FocusMove::Right, "B"},  {FocusMove::Right, "C"}, {FocusMove::Right, "C"},
        {FocusMove::Down, "F"},   {FocusMove::Down, "F"},  {FocusMove::Left, "D"},
        {FocusMove::Left, "D"},   {FocusMove::Up, "A"},    {FocusMove::Right, "B"},
        {FocusMove::Down, "Top"}, {FocusMove::Up, "B"}};
    for (const auto& [move, want] : steps) {
        nav.Move(move);
        EXPECT_EQ(Focused(), want);
    }
}

TEST_F(FocusNavigationTest, TabWrapsBothWays) {
    LoadScene(kGrid);
    Refresh();
    nav.Move(FocusMove::Next); // shows the ring on A
    nav.Move(FocusMove::Previous);
    EXPECT_EQ(Focused(), "Top");
    nav.Move(FocusMove::Next);
    EXPECT_EQ(Focused(), "A");
}

TEST_F(FocusNavigationTest, EnterClicksInTheNextFrameAndSlidersStepByATenth) {
    LoadScene(kGrid);
    Refresh();
    nav.Move(FocusMove::Next);
    nav.Move(FocusMove::Next); // B
    ASSERT_TRUE(nav.Activate(*engine));
    EXPECT_THAT(log(), ::testing::Not(::testing::Contains("n say B")));
    Frame();
    EXPECT_THAT(log(), ::testing::Contains("n say B"));

    for (int i = 0; i < 3; ++i)
        nav.Move(FocusMove::Next); // C, D, F
    ASSERT_EQ(Focused(), "F");
    EXPECT_FALSE(nav.Activate(*engine)); // a slider is not clicked
    EXPECT_TRUE(nav.Adjust(*engine, -1));
    Frame();
    auto* slider = engine->FindByPath("F")->GetComponent<platform::Slider>();
    EXPECT_FLOAT_EQ(slider->value, 4.0f);
    nav.Move(FocusMove::Previous);         // D
    EXPECT_FALSE(nav.Adjust(*engine, +1)); // a button: the key navigates instead
}

TEST_F(FocusNavigationTest, TheFocusStaysOnItsObjectAndMovesOnWhenItGoes) {
    LoadScene(kGrid);
    Refresh();
    nav.Move(FocusMove::Next);
    nav.Move(FocusMove::Next);
    ASSERT_EQ(Focused(), "B");
    engine->FindByPath("A")->SetActive(false);
    Refresh();
    EXPECT_EQ(Focused(), "B");
    engine->FindByPath("B")->SetActive(false);
    Refresh();
    EXPECT_EQ(Focused(), "C"); // the screen's first target now
    nav.HideRing();
    EXPECT_FALSE(nav.ringVisible());
}

TEST_F(FocusNavigationTest, ShortcutsPressTheTopmostClickableButtonThatNamesThem) {
    LoadScene(kGrid);
    EXPECT_EQ(platform::FindShortcutButton(*engine, "Escape")->name(), "Top");
    engine->FindByPath("Top")->GetComponent<platform::Button>()->interactable = false;
    EXPECT_EQ(platform::FindShortcutButton(*engine, "Escape")->name(), "B");
    EXPECT_FALSE(platform::FindShortcutButton(*engine, "P"));
    EXPECT_FALSE(platform::FindShortcutButton(*engine, ""));
}

TEST_F(FocusNavigationTest, TheFocusLossButtonIsFoundOnlyWhileClickable) {
    LoadScene(kGrid);
    EXPECT_EQ(platform::FindFocusLossButton(*engine)->name(), "D");
    engine->FindByPath("D")->GetComponent<platform::Button>()->SetEnabled(false);
    EXPECT_FALSE(platform::FindFocusLossButton(*engine));
}

} // namespace
