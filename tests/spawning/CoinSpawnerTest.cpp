/*
 * Drives a coin spawner frame by frame in a loaded fixture scene and checks which coin appears, on
 * which lane and when. Each check steps one frame and looks only at the objects created during it.
 * Where the exact coin matters, a copy of the engine's random generator taken before the frame
 * repeats the spawner's draws, so the expected template and lane come from the same sequence. Long
 * runs set the base interval to 0, which makes a coin due in each frame and leaves the time bounds
 * as the reason for a gap.
 */
#include "run/GameFixture.h"

#include "game/spawning/CoinSpawner.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using game_testing::FixtureDir;
using game_testing::GameFixture;

// Lane heights in the order the spawner's lane draw indexes them, so reordering them breaks the
// position check.
constexpr std::array<float, 5> kLanes{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};

std::vector<platform::GameObject*> Spawned(const GameFixture& game, std::uint64_t since,
                                           std::string_view prefix) {
    std::vector<platform::GameObject*> out;
    for (auto* o : game.NewObjects(since))
        if (o->name().rfind(prefix, 0) == 0) out.push_back(o);
    return out;
}

// The last id has to be read before the frame runs, since it is what separates this frame's coins
// from older ones still in the scene.
std::vector<platform::GameObject*> Step(GameFixture& game, double dt) {
    const auto before = game.LastId();
    game.Frame(dt);
    return Spawned(game, before, "Coin");
}

TEST(CoinSpawner, TheFirstFrameSpawnsOneCoinFromTheWholePoolOnALane) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("CoinPool"));
    // A copy, not a reference: the frame advances the engine's generator while this one stays at
    // the state before the draws.
    platform::Random replay = game.engine().random();
    const auto coins = Step(game, 1.0 / 60.0);
    ASSERT_EQ(coins.size(), 1u);
    // The template is drawn first, from all five, then the lane.
    const std::int32_t index = replay.Range(0, 5);
    const std::int32_t lane = replay.Range(0, 5);
    // Draws of 2 and then 3, for example, mean CoinC at y = 0.5.
    EXPECT_EQ(coins[0]->name(), std::string("Coin") + static_cast<char>('A' + index));
    EXPECT_EQ(coins[0]->position(), (platform::Vec3{3.0f, kLanes[lane], 0.0f}));
    EXPECT_EQ(game.Field("Spawner", "SpawnerCoins", "timeBtwSpawn"), 2.0);
}

// A coin in every frame (base interval 0) at a quarter second a frame, for seven minutes.
// Which templates come in each window of the pool, and what the bound frames do.
TEST(CoinSpawner, ThePoolShrinksFromTheEndOfTheArrayAndABoundFrameSpawnsNothing) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("CoinPool"));
    game.engine().random().Seed(3);
    game.Get<game::CoinSpawner>("Spawner")->timeDecrease = 0.0f;

    std::map<int, std::set<std::string>> byWindow; // window index -> templates seen
    std::set<float> lanes;
    const std::set<double> bounds{60.0, 120.0, 180.0, 360.0};
    for (int frame = 1; frame <= 420 * 4; ++frame) {
        const auto coins = Step(game, 0.25);
        // Steps of 0.25 are exact in binary, so the time lands on 60.0 and the other bounds
        // exactly and the set lookup can compare doubles.
        const double t = game.engine().levelTimeExact();
        if (bounds.count(t) != 0) {
            EXPECT_TRUE(coins.empty()) << "t = " << t;
            // No countdown either: the coin comes in the very next frame.
            EXPECT_EQ(game.Field("Spawner", "SpawnerCoins", "timeBtwSpawn"), 0.0);
            continue;
        }
        ASSERT_EQ(coins.size(), 1u) << "t = " << t;
        // The bounds themselves were skipped above, so 59.75 falls in window 0 and 60.25 in window
        // 1.
        const int window = t < 60 ? 0 : t < 120 ? 1 : t < 180 ? 2 : t < 360 ? 3 : 4;
        byWindow[window].insert(coins[0]->name());
        lanes.insert(coins[0]->position().y);
    }
    using Names = std::set<std::string>;
    EXPECT_EQ(byWindow[0], (Names{"CoinA", "CoinB", "CoinC", "CoinD", "CoinE"}));
    EXPECT_EQ(byWindow[1], (Names{"CoinA", "CoinB", "CoinC", "CoinD"}));
    EXPECT_EQ(byWindow[2], (Names{"CoinA", "CoinB", "CoinC"}));
    EXPECT_EQ(byWindow[3], (Names{"CoinA", "CoinB"}));
    EXPECT_EQ(byWindow[4], (Names{"CoinA"}));
    EXPECT_EQ(lanes, (std::set<float>(kLanes.begin(), kLanes.end())));
}

TEST(CoinSpawner, ACoinDueOnAPoolBoundComesOneFrameLaterFromTheSmallerPool) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("CoinPool"));
    auto* spawner = game.Get<game::CoinSpawner>("Spawner");
    spawner->timeDecrease = 0.0f;
    game.Frames(239, 0.25); // t = 59.75
    const auto draws = game.engine().random().draws();
    EXPECT_TRUE(Step(game, 0.25).empty()); // t = 60
    // An unchanged draw count shows that the bound frame skips the draws too, rather than drawing
    // a coin and dropping it.
    EXPECT_EQ(game.engine().random().draws(), draws);
    // 200 steps of 1/600 s cover a third of a second, well inside the window that starts at 60.
    for (int i = 0; i < 200; ++i) {
        platform::Random replay = game.engine().random();
        const auto coins = Step(game, 1.0 / 600.0);
        ASSERT_EQ(coins.size(), 1u);
        const std::int32_t index = replay.Range(0, 4); // the pool without the last template
        EXPECT_EQ(coins[0]->name(), std::string("Coin") + static_cast<char>('A' + index));
        EXPECT_NE(coins[0]->name(), "CoinE");
    }
}

TEST(CoinSpawner, OnAScheduleBoundTheIntervalStaysWhileTheDueCoinStillComes) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("CoinPool"));
    auto* spawner = game.Get<game::CoinSpawner>("Spawner");
    spawner->timeDecrease = 0.0f;
    game.Frames(99, 0.25);
    // Raised only now, at t = 24.75, so that a changed interval becomes visible: spawnTime is
    // still 0 at t = 25 and becomes 3 at t = 25.25.
    spawner->timeDecrease = 2.0f;
    EXPECT_EQ(Step(game, 0.25).size(), 1u); // t = 25
    EXPECT_EQ(game.Field("Spawner", "SpawnerCoins", "spawnTime"), 0.0);
    EXPECT_EQ(Step(game, 0.25).size(), 1u);
    EXPECT_FLOAT_EQ(game.Field("Spawner", "SpawnerCoins", "spawnTime").get<float>(), 3.0f);
}

TEST(CoinSpawner, OnceTheCharacterIsGoneTheSpawnerStopsEvenWithACoinDue) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("CoinPool"));
    auto* spawner = game.Get<game::CoinSpawner>("Spawner");
    spawner->timeDecrease = 0.0f;
    game.Frame();
    game.engine().Destroy(*game.Find("Player"));
    // The frame right after Destroy still brings its coin; the stop shows from the second frame
    // on.
    EXPECT_EQ(Step(game, 1.0 / 60.0).size(), 1u);
    EXPECT_TRUE(Step(game, 1.0 / 60.0).empty());
    EXPECT_FALSE(spawner->enabled());
}

} // namespace
