// Where keys, pad buttons and presses go, on the shipped game through the routing every
// front end shares: the options screen while it is open (with the window's own keys still
// acting), a full-window ad's close button, else the game.

#include "ShippedGame.h"

#include <gtest/gtest.h>

namespace {

using frontend::Action;
using shipped::ShippedGame;
using Effect = frontend::OptionsScreen::Effect;

void OpenTheMenu(ShippedGame& game) {
    game.store().SetInt("ShoweFirst", 1);
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(game.engine().LoadSceneNow("Menu", &errors));
    game.Frames(2);
}

TEST(InputRouting, OverTheOptionsKeysGoToThemAndTheFrontEndsOwnKeysStillAct) {
    struct Host {
        const char* name;
        bool screenshots;
    };
    for (const Host host : {Host{"the window", true}, Host{"the page", false}}) {
        SCOPED_TRACE(host.name);
        ShippedGame game;
        game.window().screenshotsTaken = host.screenshots;
        OpenTheMenu(game);
        game.Key("F1");
        ASSERT_TRUE(game.options().open());
        // Keys move through the rows, not the menu's focus ring.
        game.Key("Down");
        EXPECT_EQ(game.options().selected(), 1);
        EXPECT_FALSE(game.input().focus().ringVisible());
        // The full screen key acts over them; the screenshot key only where the front end
        // takes screenshots, else it is the options' (which do nothing with it).
        game.Key("F11");
        game.Key("F12");
        EXPECT_EQ(game.window().fullscreenToggles, 1);
        EXPECT_EQ(game.window().screenshots, host.screenshots ? 1 : 0);
        EXPECT_TRUE(game.options().open());
        // While a key is being bound, F11 is the key bound.
        for (int row = game.options().selected(); row < 6; ++row)
            game.Key("Down");
        ASSERT_EQ(game.options()
                      .RowLabel(game.options().selected(), game.settings())
                      .rfind(frontend::ActionLabel(Action::SwipeUp), 0),
                  0u);
        game.Key("Return");
        ASSERT_TRUE(game.options().capturing());
        game.Key("F11");
        EXPECT_EQ(game.window().fullscreenToggles, 1);
        EXPECT_EQ(game.settings().binding(Action::SwipeUp).keys, std::vector<std::string>{"F11"});
        ASSERT_FALSE(game.window().effects.empty());
        EXPECT_EQ(game.window().effects.back(), Effect::Bindings);
        // The pad's Start closes them, and the menu has the keys again.
        game.Pad("start");
        EXPECT_FALSE(game.options().open());
        EXPECT_EQ(game.window().effects.back(), Effect::Close);
        game.Key("Tab");
        EXPECT_TRUE(game.input().focus().ringVisible());
    }
}

// Over a full-window ad the game waits and hears nothing: a press off the close button,
// a swipe key, Tab, a pad button are all the ad's; its close button or Enter ends it.
TEST(InputRouting, AFullWindowAdTakesEveryPressUntilItsCloseButtonOrEnterEndsIt) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Enter" : "the close button");
        ShippedGame game;
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(game.engine().LoadSceneNow("Level1", &errors));
        game.Seconds(2.0); // the rewarded ad loads meanwhile
        ASSERT_TRUE(game.TapTarget("PauseButton"));
        // Under the ad comes the pause screen's Play button: a press that reached it would
        // resume the run.
        const platform::HitArea* play = game.TargetWithText("Play");
        ASSERT_NE(play, nullptr);
        const platform::CanvasRect under = play->rect;
        ASSERT_TRUE(game.TapText("+1 heart"));
        game.Frames(2);
        ASSERT_TRUE(game.Shows("Test ad: rewarded video"));
        game.Tap(under.x + under.w / 2, under.y + under.h / 2);
        game.Key("W");
        game.Key("Tab");
        game.Pad("dpdown");
        game.Frames(2);
        EXPECT_TRUE(game.Shows("Test ad: rewarded video"));
        EXPECT_EQ(game.engine().timeScale(), 0.0f);
        if (byKey) {
            game.Key("Return");
        } else {
            const platform::CanvasRect close = platform::AdOverlay::CloseButton();
            game.Tap(close.x + close.w / 2, close.y + close.h / 2);
        }
        game.Frames(2);
        EXPECT_FALSE(game.Shows("Test ad: rewarded video"));
        EXPECT_TRUE(game.Shows("Paused"));
    }
}

// One order of modifiers for the window and the page, Ctrl, Alt, Shift: a binding written
// on one names the same key on the other. Every default binding with modifiers is a name
// the helper makes, so a default written in another order (no key could ever match it)
// fails here.
TEST(KeyChord, TheModifiersComeInOneOrderAndTheDefaultsUseIt) {
    struct Case {
        const char* bare;
        bool ctrl, alt, shift;
        const char* chord;
    };
    const Case cases[] = {
        {"X", false, false, false, "X"},
        {"Tab", false, false, true, "Shift+Tab"},
        {"X", false, true, true, "Alt+Shift+X"},
        {"Right Bracket", true, false, true, "Ctrl+Shift+Right Bracket"},
        {"Return", true, true, false, "Ctrl+Alt+Return"},
        {"F1", true, true, true, "Ctrl+Alt+Shift+F1"},
        {"Keypad +", true, false, false, "Ctrl+Keypad +"},
        {"", true, true, true, ""}, // a key without a name has none with modifiers
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::KeyChord(c.bare, c.ctrl, c.alt, c.shift), c.chord);
        EXPECT_EQ(frontend::BareKey(c.chord), c.bare) << c.chord;
    }

    for (const auto& binding : frontend::FrontendSettings::DefaultBindings())
        for (const std::string& name : binding.keys) {
            const std::string bare = frontend::BareKey(name);
            const std::string held = name.substr(0, name.size() - bare.size());
            const bool ctrl = held.find("Ctrl+") != std::string::npos;
            const bool alt = held.find("Alt+") != std::string::npos;
            const bool shift = held.find("Shift+") != std::string::npos;
            EXPECT_EQ(frontend::KeyChord(bare, ctrl, alt, shift), name);
        }
}

} // namespace
