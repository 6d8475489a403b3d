// The menu's world boards on the shipped menu, through a player's taps: the script plays
// the boards server (`boards ...`), and what the player sees is read from the draw list.

#include "ShippedGame.h"

#include "frontend/common/GameSession.h"
#include "frontend/common/Replay.h"
#include "platform/core/Random.h"

#include <optional>
#include <string>

namespace {

using shipped::ShippedGame;

// A board's answer as the server writes it: `count` runs, the player at `rank` (0: none).
std::string Board(int count, int rank = 0) {
    std::string entries;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) entries += ", ";
        entries += "{\"rank\": " + std::to_string(i) + ", \"name\": \"Runner" +
                   std::string(i < 10 ? "0" : "") + std::to_string(i) +
                   "\", \"score\": " + std::to_string(200 - i) +
                   ", \"seconds\": 90.5, \"run\": " + std::to_string(i) + "}";
    }
    return "{\"level\": 1, \"entries\": [" + entries +
           "], \"player_rank\": " + (rank > 0 ? std::to_string(rank) : std::string("null")) + "}";
}

constexpr const char* kDaily = R"({"date": "2026-12-25", "level": 4, "seed": 3841982317})";

TEST_F(ShippedGame, WithoutABoardsServerTheMenuIsAsBefore) {
    Run("store int ShoweFirst 1\nload Menu\nframes 3");
    EXPECT_FALSE(Shows("World"));
    EXPECT_FALSE(RectOf("WorldButton").has_value());
    // Nothing to press where the World button stands with a server.
    EXPECT_EQ(HitAt(936, 60).object, nullptr);
    Run("expect objects[Pages].components[MenuPages].fields.current == 0");
}

TEST_F(ShippedGame, TheWorldViewShowsTheTopTenAndTheRankBesideTheLocalBest) {
    Run("boards on\nstore int ShoweFirst 1\nstore int maxScore1 37\nstore int maxScore2 9\n"
        "load Menu\nframes 3");
    ASSERT_TRUE(TapCaption("World"));
    Run("expect objects[Pages].components[MenuPages].fields.current == 5\n"
        "boards asked [\"1\"]");
    // Before the server answers: the board says so, and no row is made up.
    EXPECT_TRUE(Shows("Loading..."));
    EXPECT_TRUE(Shows("Level 1"));
    EXPECT_TRUE(Shows("37")); // this phone's best of level 1
    EXPECT_FALSE(Shows("1."));

    Run("boards page 1 " + Board(10, 7) + "\nframes 1");
    EXPECT_FALSE(Shows("Loading..."));
    EXPECT_TRUE(Shows("Top ten"));
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "Runner" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_TRUE(Shows(std::to_string(i) + ".")) << i;
        EXPECT_TRUE(Shows(name)) << name;
        EXPECT_TRUE(Shows(std::to_string(200 - i))) << i;
    }
    EXPECT_TRUE(Shows("#7"));
    // The player's own row, seventh, in its own colour; the others as the rest.
    const auto colourOf = [this](const std::string& text) {
        for (const auto& item : Draw().items)
            if (item.kind == platform::DrawItem::Kind::Text && item.text == text) return item.tint;
        return platform::Color{0, 0, 0, 0};
    };
    EXPECT_NE(colourOf("Runner07"), colourOf("Runner06"));
    EXPECT_EQ(colourOf("Runner07"), colourOf("193"));
    EXPECT_EQ(colourOf("Runner06"), colourOf("Runner08"));

    // The next board: asked for at once, its rows only once they come.
    ASSERT_TRUE(TapObject("World/Board/Next"));
    Run("boards asked [\"1\", \"2\"]");
    EXPECT_TRUE(Shows("Level 2"));
    EXPECT_TRUE(Shows("9"));
    EXPECT_FALSE(Shows("Runner01"));
    EXPECT_FALSE(Shows("#7"));
    Run("boards failed 2\nframes 1");
    EXPECT_TRUE(Shows("No connection"));
    Run("boards page 2 " + Board(0) + "\nframes 1");
    EXPECT_TRUE(Shows("No runs yet"));
    EXPECT_TRUE(Shows("-")); // no rank there

    // A board seen before and failing since keeps its rows, marked as last seen.
    ASSERT_TRUE(TapObject("World/Board/Previous"));
    Run("boards failed 1\nframes 1");
    EXPECT_TRUE(Shows("Runner10"));
    EXPECT_TRUE(Shows("Top ten (offline)"));

    // Before level 1, the day's challenge; before that, the last level.
    ASSERT_TRUE(TapObject("World/Board/Previous"));
    Run("boards asked [\"1\", \"2\", \"1\", \"daily\"]");
    EXPECT_TRUE(Shows("Daily"));
    ASSERT_TRUE(TapObject("World/Board/Previous"));
    EXPECT_TRUE(Shows("Level 10"));
    Run("boards asked [\"1\", \"2\", \"1\", \"daily\", \"10\"]");

    // The Levels tab goes back to the tiles.
    ASSERT_TRUE(TapCaption("Levels"));
    Run("expect objects[Pages].components[MenuPages].fields.current == 0");
}

TEST_F(ShippedGame, TheDailyEntryPlaysTheDaysLevelWithTheDaysSeed) {
    std::optional<frontend::Replay> run;
    frontend::ReplayRecorder recorder(engine(), [&run](const frontend::Replay& r) { run = r; });
    Run("boards on\nstore int ShoweFirst 1\nload Menu\nframes 3");
    ASSERT_TRUE(TapCaption("World"));
    // Not heard yet: the entry waits and plays nothing.
    const auto waiting = TextsReading("Daily: waiting");
    ASSERT_EQ(waiting.size(), 1u);
    const float x = waiting[0].x + waiting[0].w / 2, y = waiting[0].y + waiting[0].h / 2;
    EXPECT_EQ(HitAt(x, y).object, nullptr);
    ASSERT_TRUE(TapAt(x, y));
    Run("frames 2\nexpect scene == \"Menu\"");

    Run(std::string("boards daily ") + kDaily + "\nframes 1");
    // Level 4 is locked on a first launch; the day's challenge is everyone's all the same.
    ASSERT_TRUE(TapCaption("Daily: Level 4"));
    Run("frames 2\nexpect scene == \"Level4\"\nframes 60\nclick PauseButton\nframes 1\n"
        "click PauseScreen/Home\nframes 3\nexpect scene == \"Menu\"");
    // The run's start is the level with the generator freshly seeded with the day's seed:
    // what the boards server takes as the day's run.
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->scene, "Level4");
    const platform::Random fresh(3841982317u);
    EXPECT_EQ(run->random, fresh.GetState());
    // And it plays back where no boards are offered, as the boards server plays it.
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    frontend::GameSession server(boot);
    const frontend::ReplayResult played = frontend::PlayReplay(server.engine(), *run);
    EXPECT_TRUE(played.matches) << played.message;
}

} // namespace
