#include "run/GameFixture.h"

#include "game/spawning/EndMarkerSpawner.h"
#include "game/spawning/FinalLevelCoinSpawner.h"
#include "game/spawning/FinalLevelWaveSpawner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game_testing::FixtureDir;
using game_testing::GameFixture;

struct Counts {
    std::size_t rocks = 0;
    std::size_t coins = 0;
    std::size_t markers = 0;
};

Counts Step(GameFixture& game, double dt = 0.25) {
    const auto before = game.LastId();
    game.Frame(dt);
    Counts c;
    for (auto* o : game.NewObjects(before)) {
        if (o->name() == "RockA") ++c.rocks;
        if (o->name().rfind("Coin", 0) == 0) ++c.coins;
        if (o->name() == "EndMarker") ++c.markers;
    }
    return c;
}

// The final level at a quarter second a frame, with a wave and a coin due in every frame.
TEST(FinalLevel, TheMarkerComesAt180AndTheSpawnersStopInTheFirstFrameAfter182) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("FinalLevel"));
    game.Frames(179 * 4 + 2, 0.25);    // t = 179.5
    EXPECT_EQ(Step(game).markers, 0u); // 179.75

    // t = 180: the marker (inclusive bound), at the spawner's own position; the coin due
    // now waits for the next pool window.
    const auto before = game.LastId();
    const Counts at180 = Step(game);
    EXPECT_EQ(at180.markers, 1u);
    EXPECT_EQ(at180.coins, 0u);
    EXPECT_EQ(at180.rocks, 1u);
    const auto markers = game.NewObjects(before, "EndMarker");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->position(), (platform::Vec3{4.0f, 0.25f, 1.0f}));
    EXPECT_FALSE(game.Get<game::EndMarkerSpawner>("EndSpawner")->enabled());
    EXPECT_EQ(Step(game).coins, 1u); // 180.25: from the pool without the last three

    game.Frames(7, 0.25); // t = 182
    EXPECT_TRUE(game.Get<game::FinalLevelWaveSpawner>("Waves")->enabled());
    EXPECT_TRUE(game.Get<game::FinalLevelCoinSpawner>("Coins")->enabled());

    // The first frame past 182: both switch themselves off, and still spawn what was due.
    const Counts past = Step(game);
    EXPECT_EQ(past.rocks, 1u);
    EXPECT_EQ(past.coins, 1u);
    EXPECT_FALSE(game.Get<game::FinalLevelWaveSpawner>("Waves")->enabled());
    EXPECT_FALSE(game.Get<game::FinalLevelCoinSpawner>("Coins")->enabled());
    const Counts after = Step(game);
    EXPECT_EQ(after.rocks + after.coins + after.markers, 0u);
}

TEST(FinalLevel, TheMarkerComesWhetherOrNotTheCharacterLives) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("FinalLevel"));
    game.Frame();
    game.engine().Destroy(*game.Find("Player"));
    game.Frames(2);
    EXPECT_FALSE(game.Get<game::FinalLevelWaveSpawner>("Waves")->enabled());
    EXPECT_FALSE(game.Get<game::FinalLevelCoinSpawner>("Coins")->enabled());
    std::size_t markers = 0;
    while (game.engine().levelTime() < 200.0f)
        markers += Step(game).markers;
    EXPECT_EQ(markers, 1u);
}

} // namespace
