// The shipped game played as a player plays it: taps at canvas pixels, keys and pad
// buttons through the bindings, and what the screen then shows. Each case is a fault a
// player met.

#include "ShippedGame.h"

#include "frontend/common/Snapshot.h"
#include "frontend/headless/InputCommands.h"
#include "frontend/headless/ScenarioRunner.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/ui/Text.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using shipped::ShippedGame;
using testing::Contains;
using testing::Not;

// A level run, paused by a tap on its pause button, with the revive's rewarded ad loaded.
void PauseARun(ShippedGame& game, const std::string& level = "Level1") {
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(game.engine().LoadSceneNow(level, &errors));
    game.Seconds(2.0); // the rewarded ad loads meanwhile
    ASSERT_TRUE(game.TapTarget("PauseButton"));
    ASSERT_TRUE(game.Shows("Paused"));
    ASSERT_TRUE(game.Shows("+1 heart"));
}

bool AnAdShows(const ShippedGame& game) {
    return game.Shows("Test ad: rewarded video") || game.Shows("Test ad: interstitial");
}

// Keys and pad buttons bound to a swipe make the character's swipe: on the pause screen,
// whose "+1 heart" lies under the canvas centre, none of them presses a button.
TEST(Playing, AKeyOrPadSwipeNeverPressesAButton) {
    struct Press {
        bool pad;
        const char* name;
    };
    for (const Press press :
         {Press{false, "W"}, Press{false, "S"}, Press{false, "Up"}, Press{false, "Down"},
          Press{true, "dpup"}, Press{true, "dpdown"}, Press{true, "leftstick-up"}}) {
        SCOPED_TRACE(press.name);
        ShippedGame game;
        PauseARun(game);
        if (press.pad)
            game.Pad(press.name);
        else
            game.Key(press.name);
        game.Frames(2);
        EXPECT_FALSE(AnAdShows(game));
        EXPECT_TRUE(game.Shows("Paused"));
    }
}

// A key swipe in a run still changes lanes, and the pause key pauses.
TEST(Playing, KeysSteerTheCharacterAndEscapePauses) {
    ShippedGame game;
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(game.engine().LoadSceneNow("Level1", &errors));
    game.Frames(5);
    const float start = *game.CharacterY();
    game.Key("W");
    game.Seconds(0.5);
    EXPECT_NEAR(*game.CharacterY(), start + 0.5f, 0.01f);
    game.Key("S");
    game.Seconds(0.5); // a swipe moves on from where the character stands
    game.Key("S");
    game.Seconds(0.5);
    EXPECT_NEAR(*game.CharacterY(), start - 0.5f, 0.01f);
    game.Key("Escape");
    EXPECT_TRUE(game.Shows("Paused"));
}

// The press that clicks Play is the UI's: a finger that drifts a few pixels between
// down and up resumes the run without moving the character; a swipe off the UI still
// moves it.
TEST(Playing, APressOnAButtonIsNotASwipeForTheCharacter) {
    ShippedGame game;
    PauseARun(game);
    const float lane = *game.CharacterY();
    const platform::HitArea* play = game.TargetWithText("Play");
    ASSERT_NE(play, nullptr);
    const float x = play->rect.x + play->rect.w * 0.5f, y = play->rect.y + play->rect.h * 0.5f;
    game.input().FingerDown(1, x, y);
    game.Frame();
    game.input().FingerMove(1, x, y - 6.0f);
    game.Frame();
    game.input().FingerUp(1, x, y - 6.0f);
    game.Frame();
    EXPECT_FALSE(game.Shows("Paused")); // Play was clicked
    game.Seconds(0.5);
    EXPECT_FLOAT_EQ(*game.CharacterY(), lane);

    game.Swipe(640.0f, 400.0f, -60.0f); // up, off every button
    game.Seconds(0.5);
    EXPECT_NEAR(*game.CharacterY(), lane + 0.5f, 0.01f);
}

// What the menu's board shows as a level's best: the text drawn by the label that the
// board's MainScore names for the level.
std::string ShownBest(ShippedGame& game, int level) {
    const auto snapshot = frontend::BuildSnapshot(game.engine());
    for (const auto& object : snapshot["objects"])
        for (const auto& c : object["components"]) {
            if (c["type"] != "MainScore") continue;
            const auto& label = c["fields"]["Score" + std::to_string(level)];
            if (!label.is_string()) continue;
            for (const auto& item : game.list().items)
                if (item.kind == platform::DrawItem::Kind::Text && item.object.get() != nullptr &&
                    item.object.get()->path() == label.get<std::string>())
                    return item.text;
        }
    return "(no best shown)";
}

// The run's stored score, once it is over.
int DeathScore(ShippedGame& game) {
    const platform::ObjectRef player = game.engine().FindWithTag("Player");
    EXPECT_FALSE(player);
    return game.store().GetInt("Score1");
}

// Two runs of Level1, the second worse than the first, restarted from the death screen
// without a visit to the menu in between: the menu's best is the first run's.
TEST(Playing, ABestScoreIsNeverLost) {
    ShippedGame game;
    game.store().SetInt("ShoweFirst", 1);
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(game.engine().LoadSceneNow("Level1", &errors));
    while (game.CharacterY()) // it stands still until the hazards get it
        game.Frame();
    game.Seconds(1.0);
    // The levels' waves come close: a run that stands still scores some 8.
    const int first = DeathScore(game);
    ASSERT_GE(first, 6);

    // The second run: restarted from the death screen, left by the pause screen's Menu
    // after five seconds.
    ASSERT_TRUE(game.TapText("Restart"));
    game.Seconds(5.0);
    ASSERT_TRUE(game.CharacterY().has_value());
    ASSERT_TRUE(game.TapTarget("PauseButton"));
    ASSERT_LT(game.store().GetInt("Score1"), first);
    ASSERT_TRUE(game.TapText("Menu"));
    ASSERT_TRUE(game.RunUntilScene("Menu", 2.0));
    game.Frames(2);
    EXPECT_EQ(ShownBest(game, 1), std::to_string(first));
}

// The splash's music at its first sample plays at the stored music volume: 25 dB lower
// at -40 dB than at -15 dB, and so does the menu's first frame after it.
TEST(Playing, StoredVolumesApplyFromTheFirstSample) {
    auto level = [](float stored, bool menu) {
        ShippedGame game;
        game.store().SetInt("ShoweFirst", 1);
        game.store().SetFloat("VolumeMusic", stored);
        game.store().SetFloat("VolumeSounds", stored);
        platform::SoundBank sounds;
        std::vector<platform::LoadError> errors;
        EXPECT_TRUE(sounds.Load(game.engine().assets(), errors));
        platform::Mixer mixer(sounds);
        game.engine().SetAudioOutput(&mixer);
        game.Launch();
        std::vector<float> samples(2 * 4800);
        if (menu) {
            EXPECT_TRUE(game.RunUntilScene("Menu", 5.0));
            // The menu's first frame, before its audio settings start.
            mixer.Mix(samples.data(), 800);
        }
        game.Frame();
        mixer.Mix(samples.data(), 4800); // 100 ms
        game.engine().SetAudioOutput(nullptr);
        double sum = 0.0;
        for (float s : samples)
            sum += static_cast<double>(s) * s;
        return 10.0 * std::log10(sum / static_cast<double>(samples.size()) + 1e-30);
    };
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "the menu" : "the splash");
        const double loud = level(-15.0f, menu), quiet = level(-40.0f, menu);
        EXPECT_GT(loud, -80.0); // music plays
        EXPECT_NEAR(loud - quiet, 25.0, 1.0);
    }
}

// A front end that cannot quit (the page) shows no Quit; one that can shows it.
TEST(Playing, TheMenuShowsQuitOnlyWhereTheGameCanQuit) {
    for (const bool canQuit : {true, false}) {
        SCOPED_TRACE(canQuit ? "can quit" : "cannot quit");
        ShippedGame game;
        game.engine().SetCanQuit(canQuit);
        game.store().SetInt("ShoweFirst", 1);
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(game.engine().LoadSceneNow("Menu", &errors));
        game.Frames(2);
        // Quit stands on the menu's settings page.
        ASSERT_TRUE(game.TapText("Settings"));
        EXPECT_EQ(game.Shows("Quit"), canQuit);
        EXPECT_EQ(game.TargetWithText("Quit") != nullptr, canQuit);
    }
}

// Escape over the revive's ad closes the ad and nothing else: closed before its reward,
// the run stays paused under its pause screen.
TEST(Playing, EscapeThatClosesAnAdDoesNotResumeTheRun) {
    ShippedGame game;
    PauseARun(game);
    ASSERT_TRUE(game.TapText("+1 heart"));
    game.Frames(2);
    ASSERT_TRUE(game.Shows("Test ad: rewarded video"));
    game.Seconds(1.0);
    game.Key("Escape");
    game.Frames(3);
    EXPECT_FALSE(AnAdShows(game));
    EXPECT_TRUE(game.Shows("Paused"));
    EXPECT_EQ(game.engine().timeScale(), 0.0f);
}

// The scenario language's keys: a script presses W on the pause screen and nothing of it
// reaches "+1 heart"; Escape is the Play button's shortcut there.
TEST(Playing, ScriptsPressKeysAndPadButtonsThroughTheBindings) {
    ShippedGame game;
    headless::ScenarioRunner runner(game.engine());
    frontend::AddInputCommands(runner, game.router(), game.input());
    const std::string script = "load Level1\n"
                               "frames 120\n"
                               "click PauseButton\n"
                               "key W\n"
                               "pad dpdown\n"
                               "expect objects[PauseScreen].active == true\n"
                               "expect events[ads rewarded show] == null\n"
                               "key Escape\n"
                               "expect objects[PauseScreen].active == false\n"
                               "key NoSuchKey\n"
                               "key\n";
    EXPECT_FALSE(runner.RunText(script, "keys"));
    EXPECT_EQ(runner.error(),
              "keys:11: key: key needs one key name (Up, W, Escape, Shift+Tab, ...)");
}

} // namespace

namespace {

// A text drawn now by an object under `prefix` (an entry of a shop).
bool ShowsUnder(const ShippedGame& game, const std::string& text, const std::string& prefix) {
    for (const auto& item : game.list().items)
        if (item.kind == platform::DrawItem::Kind::Text && item.text == text &&
            item.object.get() != nullptr && item.object.get()->path().rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The first minutes of a new player, by taps and keys only: the splash, the tutorial
// played by keys to its end, the menu, coins from the gifts, the turtle bought and chosen
// in the shop, Level 1 by keys with the turtle running, pause and resume, a death, the
// death screen's restart, another death, and the menu's board showing the best.
TEST(Playing, TheFirstMinutesOfANewPlayer) {
    ShippedGame game;
    game.Launch();
    ASSERT_TRUE(game.RunUntilScene("First", 5.0)) << "the splash opens the tutorial";
    // The tutorial restarts on each death; keys dodge its hazards until its finish.
    for (int attempt = 0; attempt < 6 && game.engine().sceneName() == "First"; ++attempt) {
        while (game.engine().sceneName() == "First" && game.DodgeFor(1.0)) {
        }
        game.Frames(2);
    }
    ASSERT_TRUE(game.RunUntilScene("Menu", 5.0)) << "the tutorial ends in the menu";
    EXPECT_EQ(game.store().GetInt("ShoweFirst"), 1);
    game.Frames(2);
    // The snail runs until another is chosen.
    EXPECT_FALSE(game.SpriteRects("char_snail").empty());
    EXPECT_TRUE(game.SpriteRects("char_turtle").empty());

    // The turtle costs 20 turtle coins: two of the gifts on the shield page, then the shop.
    ASSERT_TRUE(game.TapText("Shield"));
    ASSERT_TRUE(game.TapText("+10 of each coin"));
    ASSERT_TRUE(game.TapText("+10 of each coin"));
    ASSERT_TRUE(game.TapText("Shop"));
    ASSERT_TRUE(game.TapTarget("Shop/NextCharacter"));
    const std::string turtle = "Shop/CharacterShop/Turtle/";
    ASSERT_TRUE(ShowsUnder(game, "Buy", turtle));
    ASSERT_TRUE(game.TapText("Buy"));
    game.Frames(1);
    ASSERT_TRUE(ShowsUnder(game, "Choose", turtle)) << "bought, the turtle offers Choose";
    EXPECT_FALSE(ShowsUnder(game, "Chosen", turtle));
    ASSERT_TRUE(game.TapText("Choose"));
    game.Frames(1);
    EXPECT_TRUE(ShowsUnder(game, "Chosen", turtle));
    EXPECT_FALSE(ShowsUnder(game, "Choose", turtle));
    EXPECT_EQ(game.store().GetInt("MoneyTurtle"), 0);

    ASSERT_TRUE(game.TapText("Levels"));
    ASSERT_TRUE(game.TapText("Level 1"));
    ASSERT_TRUE(game.RunUntilScene("Level1", 3.0));
    game.Frames(5);
    // The run draws the chosen character, and only it.
    EXPECT_EQ(game.SpriteRects("char_turtle").size(), 1u);
    EXPECT_TRUE(game.SpriteRects("char_snail").empty());
    const float lane = *game.CharacterY();
    game.Key("W");
    game.Seconds(0.5);
    EXPECT_NEAR(*game.CharacterY(), lane + 0.5f, 0.01f);
    game.Key("Escape");
    EXPECT_TRUE(game.Shows("Paused"));
    game.Key("Escape"); // the Play button's shortcut
    EXPECT_FALSE(game.Shows("Paused"));
    while (game.CharacterY()) // it stands until the hazards get it
        game.Frame();
    game.Seconds(1.0);
    const int best = game.store().GetInt("Score1");
    ASSERT_TRUE(game.TapText("Restart"));
    ASSERT_TRUE(game.CharacterY().has_value());
    game.Seconds(5.0);
    ASSERT_TRUE(game.TapTarget("PauseButton"));
    ASSERT_TRUE(game.TapText("Menu"));
    ASSERT_TRUE(game.RunUntilScene("Menu", 2.0));
    game.Frames(2);
    EXPECT_EQ(ShownBest(game, 1), std::to_string(best));
}

} // namespace
