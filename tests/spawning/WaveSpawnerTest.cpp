/*
 * Plays the wave spawner scenes frame by frame and checks when waves come, how large they are,
 * which lanes they use and which random draws they cost. Each test loads a scene, usually sets the
 * base interval timeDecrease to 0 so that a wave falls due in every frame, then calls Step and
 * examines the hazards it returns. Spawner state that has no direct accessor here is read by field
 * name through the fixture. Tests that depend on particular draws seed the engine's generator
 * after loading and before the frames they examine.
 */
#include "run/GameFixture.h"

#include "game/spawning/FinalLevelWaveSpawner.h"
#include "game/spawning/WaveSpawner.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using game_testing::FixtureDir;
using game_testing::GameFixture;

constexpr std::array<float, 5> kLanes{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};

// One frame; returns the hazards it spawned, in spawn order.
std::vector<platform::GameObject*> Step(GameFixture& game, double dt = 1.0 / 60.0) {
    // The last id has to be taken before the frame runs, as it is what separates this frame's
    // objects from older ones.
    const auto before = game.LastId();
    game.Frame(dt);
    std::vector<platform::GameObject*> wave;
    for (auto* o : game.NewObjects(before))
        if (o->name() == "RockA" || o->name() == "RockB") wave.push_back(o);
    return wave;
}

// Exact comparison works because all five lane values are exactly representable as floats, so a
// hazard placed on a lane matches bit for bit.
bool OnALane(float y) {
    return std::find(kLanes.begin(), kLanes.end(), y) != kLanes.end();
}

TEST(WaveSpawner, TheFirstFrameSpawnsOneHazardOnALaneAtTheSpawnersX) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Waves"));
    const auto wave = Step(game);
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_EQ(wave[0]->position().x, 3.0f);
    EXPECT_TRUE(OnALane(wave[0]->position().y)) << wave[0]->position().y;
    EXPECT_EQ(wave[0]->position().z, 0.0f);
    EXPECT_EQ(game.Field("Spawner", "SpawnerEnemies", "timeBtwSpawn"), 2.0);
    EXPECT_EQ(game.Field("Spawner", "SpawnerEnemies", "whereToSpawn"),
              nlohmann::json({3.0, wave[0]->position().y}));

    // The next wave comes once the two-second countdown has run out, a frame or two late.
    int frames = 1;
    while (Step(game).empty())
        ++frames;
    const double gap = frames / 60.0;
    EXPECT_GT(gap, 2.0);
    EXPECT_LE(gap, 2.0 + 2.0 / 60.0 + 1e-9);
}

// Replays the generator to tell which draws a frame makes and in what order: the wave
// size, five lane keys, then one template index per hazard.
TEST(WaveSpawner, DrawsSizeThenLaneKeysThenOneTemplatePerHazard) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Waves"));
    game.engine().random().Seed(11);
    game.Get<game::WaveSpawner>("Spawner")->timeDecrease = 0.0f; // a wave every frame
    game.Frames(30 * 60 + 1);                                    // into 25 < t < 40: [1, 3)

    int pairs = 0;
    // These 200 frames last about 3.3 s, so the run ends near 33.4 s, still inside the window
    // whose sizes are 1 and 2.
    for (int frame = 0; frame < 200; ++frame) {
        // A copy taken before the frame starts from the same state and draw count as the engine's
        // generator, and advancing it leaves the engine's alone.
        platform::Random replay = game.engine().random();
        const auto wave = Step(game);
        const std::int32_t size = replay.Range(1, 3);
        std::vector<std::pair<float, float>> keyed;
        for (float lane : kLanes)
            keyed.emplace_back(replay.Range(0.0f, 1.0f), lane);
        // A wave takes the lanes with the smallest keys. Keys 0.7, 0.2, 0.9, 0.4, 0.1 for lanes -1
        // to 1 put lane 1 first and lane -0.5 second, so a wave of two uses those. Equal keys keep
        // lane order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_EQ(wave.size(), static_cast<std::size_t>(size)) << "frame " << frame;
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const std::int32_t index = replay.Range(0, 2);
            EXPECT_EQ(wave[i]->name(), index == 0 ? "RockA" : "RockB");
            EXPECT_EQ(wave[i]->position().y, keyed[i].second);
        }
        // Equal counts show that the frame made no draw beyond the replayed ones.
        EXPECT_EQ(replay.draws(), game.engine().random().draws());
        if (size == 2) ++pairs;
    }
    EXPECT_GT(pairs, 50); // both sizes come up
}

// With a wave due in every frame (a base interval of 0), a level time exactly on a
// schedule bound keeps the size and interval of the frame before, draws nothing for them,
// and still spawns its wave. The base interval turns 2 just before the bound, so that a
// row matching in the bound frame would show.
TEST(WaveSpawner, OnABoundTheSizeAndIntervalStayAndTheDueWaveStillComes) {
    struct Case {
        const char* scene;
        const char* type;
        int boundFrame; // at 1/4 s a frame
        std::int32_t sizeBefore;
        std::int32_t sizeAfter; // 0: either of the row's sizes
        float spawnTimeAfter;
    };
    const std::vector<Case> cases{
        {"Waves", "SpawnerEnemies", 100, 1, 0, 2.0f * 1.5f},        // 25 s
        {"WavesLast", "SpawnerEnemiesLast", 88, 3, 2, 2.0f * 0.8f}, // 22 s
        {"WavesLast", "SpawnerEnemiesLast", 168, 3, 0, 2.0f},       // 42 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " bound frame " + std::to_string(c.boundFrame));
        GameFixture game(FixtureDir());
        ASSERT_TRUE(game.Load(c.scene));
        auto* spawner = game.Get<game::WaveSpawner>("Spawner");
        spawner->timeDecrease = 0.0f;
        // Stops one frame short of the bound: 99 frames reach 24.75 s and the next lands on 25 s.
        // A quarter second adds up without rounding, which the exact time check below needs.
        game.Frames(c.boundFrame - 1, 0.25);
        EXPECT_EQ(game.Field("Spawner", c.type, "enemiesSpawnAmount"), c.sizeBefore);

        spawner->timeDecrease = 2.0f;
        const auto drawsBefore = game.engine().random().draws();
        const auto wave = Step(game, 0.25);
        ASSERT_EQ(game.engine().levelTimeExact(), c.boundFrame * 0.25);
        EXPECT_EQ(game.Field("Spawner", c.type, "enemiesSpawnAmount"), c.sizeBefore);
        // Still the product of the old base interval 0; a row matching in the first case would
        // have given 2 * 1.5 = 3.
        EXPECT_EQ(game.Field("Spawner", c.type, "spawnTime"), 0.0);
        EXPECT_EQ(wave.size(), static_cast<std::size_t>(c.sizeBefore));
        // Five lane keys and one template per hazard: 6 draws for a wave of one, 8 for three. A
        // size draw would add one more.
        EXPECT_EQ(game.engine().random().draws() - drawsBefore, 5 + wave.size());

        // The wave on the bound restarted the countdown from an interval of 0, so another is due
        // here, now with the new row's size and interval.
        const auto next = Step(game, 0.25);
        const auto size = game.Field("Spawner", c.type, "enemiesSpawnAmount").get<std::int32_t>();
        if (c.sizeAfter > 0) {
            EXPECT_EQ(size, c.sizeAfter);
        }
        EXPECT_EQ(next.size(), static_cast<std::size_t>(size));
        EXPECT_FLOAT_EQ(game.Field("Spawner", c.type, "spawnTime").get<float>(), c.spawnTimeAfter);
    }
}

TEST(WaveSpawner, TheFinalLevelSendsWavesOfThreeOrTwoOnDistinctLanesInItsEarlyWindows) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("WavesLast"));
    game.engine().random().Seed(5);
    game.Get<game::WaveSpawner>("Spawner")->timeDecrease = 0.0f;
    std::size_t waves = 0;
    while (game.engine().levelTime() < 100.0f) {
        const auto wave = Step(game);
        const float t = game.engine().levelTime();
        std::size_t expected = 0;
        if (t > 8.0f && t < 22.0f) expected = 3;
        if (t > 22.0f && t < 32.0f) expected = 2;
        if (t > 32.0f && t < 42.0f) expected = 3;
        if (t > 70.0f && t < 88.0f) expected = 2;
        // Frames on a bound or outside the listed windows still run but are not checked.
        if (expected == 0) continue;
        ++waves;
        ASSERT_EQ(wave.size(), expected) << "t = " << t;
        std::set<float> lanes;
        for (auto* hazard : wave) {
            EXPECT_EQ(hazard->position().x, 3.0f);
            EXPECT_TRUE(OnALane(hazard->position().y));
            lanes.insert(hazard->position().y);
        }
        EXPECT_EQ(lanes.size(), expected) << "t = " << t << ": two hazards share a lane";
    }
    // The windows cover 14 + 10 + 10 + 18 = 52 s, about 3120 frames, so the checks cannot have
    // been skipped unnoticed.
    EXPECT_GT(waves, 3000u);
}

TEST(WaveSpawner, OverManyWavesEveryLaneIsUsedAboutEquallyAndNoWaveDoublesUp) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Waves"));
    game.engine().random().Seed(2024);
    game.Get<game::WaveSpawner>("Spawner")->timeDecrease = 0.0f;
    std::array<int, 5> perLane{};
    std::array<int, 5> firstOfWave{};
    int hazards = 0;
    for (int frame = 0; frame < 8000; ++frame) {
        const auto wave = Step(game);
        std::set<float> lanes;
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const float y = wave[i]->position().y;
            const auto lane = std::find(kLanes.begin(), kLanes.end(), y) - kLanes.begin();
            // A height off the lanes gives index 5, so this must stop the test before the arrays
            // are indexed.
            ASSERT_LT(lane, 5) << y;
            ++perLane[static_cast<std::size_t>(lane)];
            // The first pick is counted separately, since the second hazard of a pair could mask a
            // bias in it.
            if (i == 0) ++firstOfWave[static_cast<std::size_t>(lane)];
            lanes.insert(y);
            ++hazards;
        }
        ASSERT_EQ(lanes.size(), wave.size()) << "frame " << frame;
    }
    // A loose bound: each lane within 10% of its fair share (about 2000 hazards a lane).
    for (std::size_t lane = 0; lane < 5; ++lane) {
        EXPECT_NEAR(perLane[lane], hazards / 5.0, hazards / 50.0) << "lane " << lane;
        EXPECT_NEAR(firstOfWave[lane], 8000 / 5.0, 8000 / 50.0) << "lane " << lane;
    }
}

TEST(WaveSpawner, OnceTheCharacterIsGoneTheSpawnerStopsEvenWithAWaveDue) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Waves"));
    auto* spawner = game.Get<game::WaveSpawner>("Spawner");
    spawner->timeDecrease = 0.0f;
    game.Frame();
    game.engine().Destroy(*game.Find("Player"));
    EXPECT_EQ(Step(game).size(), 1u); // still there during this frame
    const auto draws = game.engine().random().draws();
    EXPECT_TRUE(Step(game).empty());
    EXPECT_FALSE(spawner->enabled());
    EXPECT_EQ(game.engine().random().draws(), draws);
    // The last wave left the countdown at 0 and this frame took 1/60 s off. It stays negative
    // because no wave came to reset it, so one was indeed due.
    EXPECT_FLOAT_EQ(game.Field("Spawner", "SpawnerEnemies", "timeBtwSpawn").get<float>(),
                    -1.0f / 60.0f);
    EXPECT_TRUE(Step(game).empty());
}

TEST(WaveSpawner, AStandardSpawnerKeepsItsFastestIntervalForEver) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Waves"));
    // Ten minutes of level time, far beyond the 182 s after which the final level's spawner
    // switches itself off.
    game.Frames(600 * 4, 0.25);
    EXPECT_FLOAT_EQ(game.Field("Spawner", "SpawnerEnemies", "spawnTime").get<float>(), 0.33f);
    EXPECT_TRUE(game.Get<game::WaveSpawner>("Spawner")->enabled());
}

} // namespace
