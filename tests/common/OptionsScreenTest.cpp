// The options screen every front end shows: what its rows change, how keys and the
// pointer move through it, and how it draws.

#include "frontend/common/OptionsScreen.h"
#include "frontend/common/FrontendSettings.h"
#include "platform/render/SpriteBank.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using frontend::Action;
using frontend::FrontendSettings;

TEST(OptionsScreen, RowsToggleTheirSettingAndSayWhatTheFrontEndMustDo) {
    using E = frontend::OptionsScreen::Effect;
    frontend::OptionsScreen screen;
    FrontendSettings s;
    EXPECT_EQ(screen.Key("Return", s), E::None); // closed: keys pass by
    screen.Open();
    EXPECT_EQ(screen.Key("Return", s), E::Fullscreen);
    EXPECT_TRUE(s.fullscreen);
    screen.Key("Down", s);
    EXPECT_EQ(screen.Key("Space", s), E::IntegerScale);
    EXPECT_TRUE(s.integerScale);
    screen.Key("Down", s);
    EXPECT_EQ(screen.Key("Return", s), E::Palette);
    EXPECT_EQ(s.palette, "deuteranopia");
    screen.Key("Down", s);
    EXPECT_EQ(screen.Key("Return", s), E::Mute);
    EXPECT_TRUE(s.mute);
    screen.Key("Down", s);
    EXPECT_EQ(screen.Key("Return", s), E::ReduceMotion);
    EXPECT_TRUE(s.reduceMotion);
    screen.Key("Down", s);
    EXPECT_EQ(screen.Key("Return", s), E::Vibration);
    EXPECT_FALSE(s.vibration);
    // The first binding row: Enter waits for a key, which then replaces the row's keys.
    screen.Key("Down", s);
    EXPECT_EQ(screen.Key("Return", s), E::None);
    EXPECT_TRUE(screen.capturing());
    EXPECT_EQ(screen.Key("I", s), E::Bindings);
    EXPECT_EQ(s.binding(Action::SwipeUp).keys, std::vector<std::string>{"I"});
    // Escape cancels a capture, then closes.
    screen.Key("Return", s);
    EXPECT_EQ(screen.Key("Escape", s), E::None);
    EXPECT_EQ(s.binding(Action::SwipeUp).keys, std::vector<std::string>{"I"});
    EXPECT_EQ(screen.Key("Escape", s), E::Close);
    EXPECT_FALSE(screen.open());
}

TEST(OptionsScreen, UpFromTheTopWrapsToCloseAndAPressOutsideClosesIt) {
    using E = frontend::OptionsScreen::Effect;
    frontend::OptionsScreen screen;
    FrontendSettings s;
    screen.Open();
    screen.Key("Up", s);
    EXPECT_EQ(screen.selected(), screen.rowCount() - 1);
    screen.Key("Up", s); // "Reset the bindings"
    s.binding(Action::SwipeUp).keys = {"I"};
    EXPECT_EQ(screen.Key("Return", s), E::Bindings);
    EXPECT_EQ(s.binding(Action::SwipeUp).keys, (std::vector<std::string>{"Up", "W"}));
    EXPECT_EQ(screen.Press(5.0f, 5.0f, s), E::Close);
    EXPECT_FALSE(screen.open());
}

TEST(OptionsScreen, ItIsDrawnAsItemsOfTheDrawListOverTheGame) {
    frontend::OptionsScreen screen;
    FrontendSettings s;
    platform::SpriteBank sprites;
    platform::DrawList list;
    screen.AppendTo(list, sprites, s);
    EXPECT_TRUE(list.items.empty());
    screen.Open();
    screen.AppendTo(list, sprites, s);
    int texts = 0;
    for (const auto& item : list.items)
        texts += item.kind == platform::DrawItem::Kind::Text;
    EXPECT_EQ(texts, 1 + screen.rowCount()); // the title and one line a row
}

TEST(OptionsScreen, AFrontEndShowsOnlyTheActionsItOffersAndTheirRowsWorkByPointer) {
    using E = frontend::OptionsScreen::Effect;
    // The page leaves out the screenshot, which the browser takes itself.
    frontend::OptionsScreen screen({Action::SwipeUp, Action::Options});
    FrontendSettings s;
    screen.Open();
    ASSERT_EQ(screen.rowCount(), 6 + 2 + 2); // the switches, two bindings, reset and close
    std::vector<std::string> labels;
    for (int row = 0; row < screen.rowCount(); ++row)
        labels.push_back(screen.RowLabel(row, s));
    EXPECT_EQ(labels[6], "Move up: Up, W  |  pad: dpup, leftstick-up");
    EXPECT_EQ(labels[7], "Options: F1  |  pad: back");
    EXPECT_EQ(labels.back(), "Close");
    // A press on the second binding row waits for its key; the key lands on that action.
    const platform::CanvasRect r = screen.RowRect(7);
    EXPECT_EQ(screen.Press(r.x + r.w / 2, r.y + r.h / 2, s), E::None);
    EXPECT_TRUE(screen.capturing());
    EXPECT_EQ(screen.Key("O", s), E::Bindings);
    EXPECT_EQ(s.binding(Action::Options).keys, std::vector<std::string>{"O"});
    EXPECT_EQ(s.binding(Action::SwipeUp).keys, (std::vector<std::string>{"Up", "W"}));
    // Inside the panel but on no row: nothing; the close row closes.
    EXPECT_EQ(screen.Press(r.x + r.w / 2, screen.RowRect(0).y - 40.0f, s), E::None);
    EXPECT_TRUE(screen.open());
    const platform::CanvasRect close = screen.RowRect(screen.rowCount() - 1);
    EXPECT_EQ(screen.Press(close.x + 1, close.y + 1, s), E::Close);
    EXPECT_FALSE(screen.open());
}

// On a phone: Close first, rows a thumb hits (88 canvas px or more, none over another),
// and no rows of keys or pads until a key or a pad button is used.
TEST(OptionsScreen, ForAFingerCloseComesFirstInLargeRowsWithoutTheBindings) {
    using E = frontend::OptionsScreen::Effect;
    frontend::OptionsScreen screen;
    FrontendSettings s;
    screen.SetTouchFirst(true);
    screen.Open();
    EXPECT_EQ(screen.RowLabel(0, s), "Close");
    std::vector<std::string> labels;
    for (int row = 0; row < screen.rowCount(); ++row) {
        labels.push_back(screen.RowLabel(row, s));
        const platform::CanvasRect r = screen.RowRect(row);
        EXPECT_GE(r.w, 88.0f) << labels.back();
        EXPECT_GE(r.h, 88.0f) << labels.back();
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.y + r.h, platform::kCanvasHeight);
        for (int other = 0; other < row; ++other) {
            const platform::CanvasRect o = screen.RowRect(other);
            const bool apart =
                r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
            EXPECT_TRUE(apart) << labels.back() << " over " << labels[other];
        }
    }
    EXPECT_THAT(labels, testing::Contains("Reduce motion: Off"));
    EXPECT_THAT(labels, testing::Contains("Vibration: On"));
    for (const auto& label : labels)
        EXPECT_EQ(label.find("Swipe"), std::string::npos) << label;
    // A tap on a row changes it; a tap on Close closes.
    const platform::CanvasRect motion = screen.RowRect(static_cast<int>(
        std::find(labels.begin(), labels.end(), "Reduce motion: Off") - labels.begin()));
    EXPECT_EQ(screen.Press(motion.x + 10, motion.y + 10, s), E::ReduceMotion);
    EXPECT_TRUE(s.reduceMotion);
    const platform::CanvasRect close = screen.RowRect(0);
    EXPECT_EQ(screen.Press(close.x + 10, close.y + 10, s), E::Close);
    // A key brings the bindings back, the full screen with Close last.
    screen.Open();
    const int touchRows = screen.rowCount();
    screen.Key("Down", s);
    EXPECT_GT(screen.rowCount(), touchRows);
    EXPECT_EQ(screen.RowLabel(screen.rowCount() - 1, s), "Close");
}

// Reduce motion and vibration are kept with the front end's own settings.
TEST(OptionsScreen, ReduceMotionAndVibrationAreKeptWithTheSettings) {
    FrontendSettings s;
    EXPECT_FALSE(s.reduceMotion);
    EXPECT_TRUE(s.vibration);
    s.reduceMotion = true;
    s.vibration = false;
    const std::string text = frontend::FrontendSettingsJson(s);
    EXPECT_NE(text.find("\"reduceMotion\": true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"vibration\": false"), std::string::npos) << text;
}

} // namespace
