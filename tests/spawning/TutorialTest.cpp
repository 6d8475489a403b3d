#include "run/GameFixture.h"

#include "game/run/PlayerController.h"
#include "game/spawning/TutorialFinish.h"
#include "game/spawning/TutorialSpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game_testing::FixtureDir;
using game_testing::GameFixture;

struct Spawn {
    int entry;
    float time;
};

// Runs frames until the level time reaches `until`, noting each piece the script spawns
// and when the hint arrow is shown.
struct Recorder {
    std::vector<Spawn> spawns;
    float arrowShown = -1.0f;
    float arrowHidden = -1.0f;

    void Run(GameFixture& game, float until, double dt = 1.0 / 60.0) {
        while (game.engine().levelTime() < until) {
            const auto before = game.LastId();
            game.Frame(dt);
            for (auto* o : game.NewObjects(before))
                if (o->name().rfind("Piece", 0) == 0) {
                    spawns.push_back({o->name().back() - '0', game.engine().levelTime()});
                    EXPECT_EQ(o->position(), (platform::Vec3{3.0f, 0.0f, 0.0f}));
                }
            const bool shown = game.Find("Arrow")->activeSelf();
            if (shown && arrowShown < 0.0f) arrowShown = game.engine().levelTime();
            if (!shown && arrowShown >= 0.0f && arrowHidden < 0.0f)
                arrowHidden = game.engine().levelTime();
        }
    }
};

TEST(Tutorial, AtSteadyFramesTheScriptSpawnsItsEntriesOnTheCountdownAlone) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Tutorial"));
    game.Frame();
    EXPECT_FALSE(game.Find("Arrow")->activeSelf()); // hidden at the start
    Recorder rec;
    rec.spawns.push_back({0, game.engine().levelTime()});
    rec.Run(game, 60.0f);

    // Entry 5 never comes: the spawn near 20 s resets the countdown to the five seconds
    // still in force, and the next one falls after 25 s.
    const std::vector<Spawn> expected{{0, 0.0f},  {1, 5.0f},  {2, 10.0f}, {3, 15.0f},
                                      {4, 20.0f}, {6, 25.0f}, {7, 28.0f}, {8, 31.0f},
                                      {8, 36.0f}, {8, 46.0f}, {8, 56.0f}};
    ASSERT_EQ(rec.spawns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.spawns[i].entry, expected[i].entry) << "spawn " << i;
        // Each interval runs a frame or two long.
        EXPECT_GT(rec.spawns[i].time, expected[i].time) << "spawn " << i;
        EXPECT_LT(rec.spawns[i].time, expected[i].time + 0.25f) << "spawn " << i;
    }
    EXPECT_NEAR(rec.arrowShown, 15.0f, 0.1f);
    EXPECT_NEAR(rec.arrowHidden, 20.0f, 0.15f);
}

// Frames of any length through the time scale, which multiplies the frame time.
void Step(GameFixture& game, double seconds) {
    game.engine().SetTimeScale(static_cast<float>(seconds * 4.0));
    game.Frame(0.25);
    game.engine().SetTimeScale(1.0f);
}

TEST(Tutorial, ASpawnDueExactlyOnABoundWaitsAFrameWithoutCountingDown) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Tutorial"));
    Step(game, 1.0); // t = 1: entry 0, countdown 5
    for (int i = 0; i < 5; ++i)
        Step(game, 1.0);
    EXPECT_EQ(game.Field("Spawner", "SpawnerFirst", "timeBtwSpawn"), 0.0); // t = 6
    auto before = game.LastId();
    Step(game, 3.0); // t = 9, on the bound between entries 1 and 2
    EXPECT_TRUE(game.NewObjects(before).empty());
    EXPECT_EQ(game.Field("Spawner", "SpawnerFirst", "timeBtwSpawn"), 0.0);
    before = game.LastId();
    Step(game, 0.25); // t = 9.25
    const auto spawned = game.NewObjects(before);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->name(), "Piece2");
    EXPECT_EQ(game.Field("Spawner", "SpawnerFirst", "timeBtwSpawn"), 5.0);
}

// "LooseTutorial" is the same scene outside the build's list, so it has no build index
// and reloads by its name.
TEST(Tutorial, ADeathStartsTheScriptOverFromItsFirstEntry) {
    for (const std::string scene : {"Tutorial", "LooseTutorial"}) {
        SCOPED_TRACE(scene);
        GameFixture game(FixtureDir());
        ASSERT_TRUE(game.Load(scene));
        Recorder rec;
        rec.Run(game, 16.0f);
        ASSERT_EQ(rec.spawns.size(), 4u);
        ASSERT_TRUE(game.Find("Arrow")->activeSelf());

        game.Get<game::PlayerController>("Player")->health = 0;
        game.Frame();
        // Reloaded at the end of that frame: fresh objects, a new level time.
        EXPECT_EQ(game.engine().sceneName(), scene);
        EXPECT_EQ(game.engine().levelTimeExact(), 0.0);
        EXPECT_EQ(game.CountEvents("scene " + scene), 2);
        EXPECT_EQ(game.Get<game::PlayerController>("Player")->health, 3);
        EXPECT_FALSE(game.engine().store().HasKey("ShoweFirst"));

        Recorder again;
        again.Run(game, 6.0f);
        ASSERT_EQ(again.spawns.size(), 2u);
        EXPECT_EQ(again.spawns[0].entry, 0);
        EXPECT_LT(again.spawns[0].time, 0.02f);
        EXPECT_EQ(again.spawns[1].entry, 1);
        EXPECT_FALSE(game.Find("Arrow")->activeSelf());
    }
}

TEST(Tutorial, TheFinishMarksTheTutorialSeenAndOpensTheMenuLater) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("FinishLine"));
    game.Frame(); // the contact
    EXPECT_EQ(game.engine().store().GetInt("ShoweFirst"), 1);
    EXPECT_EQ(game.NewObjects(0, "FinishEffect").size(), 1u);
    // The marker keeps moving, from its first frame.
    EXPECT_FLOAT_EQ(game.Find("Finish")->position().x, -1.5f - 1.4f / 60.0f);

    // Game time stands still at time scale 0: no movement and no load.
    game.engine().SetTimeScale(0.0f);
    game.Frames(200);
    EXPECT_FLOAT_EQ(game.Find("Finish")->position().x, -1.5f - 1.4f / 60.0f);
    EXPECT_EQ(game.engine().sceneName(), "FinishLine");
    game.engine().SetTimeScale(1.0f);

    // A second touch makes a second effect and a second call.
    game.Find("Player")->SetPosition({-1.5f, 5.0f, 0.0f});
    game.Frame();
    game.Find("Player")->SetPosition({-1.5f, 0.0f, 0.0f});
    game.Frame();
    EXPECT_EQ(game.NewObjects(0, "FinishEffect").size(), 2u);
    EXPECT_TRUE(
        game.engine().IsInvoking(*game.Get<game::TutorialFinish>("Finish"), "LoadNewScene"));

    game.Frames(85); // 1.45 s after the first touch
    EXPECT_EQ(game.engine().sceneName(), "FinishLine");
    game.Frames(5);
    EXPECT_EQ(game.engine().sceneName(), "Menu");
    EXPECT_EQ(game.CountEvents("scene Menu"), 1);
}

TEST(Tutorial, ScenesThatWouldIndexOutOfRangeAreRefusedNamingTheField) {
    struct Case {
        const char* scene;
        const char* object;
        const char* field;
    };
    const std::vector<Case> cases{
        {"BadEnemies", "Hazards", "enemies"},
        {"BadEnemiesLast", "Hazards", "enemies"},
        {"BadCoins", "Coins", "coins"},
        {"BadCoinsLast", "Coins", "coins"},
        {"BadTutorial", "Script", "spawnObjects"},
    };
    for (const Case& c : cases) {
        GameFixture game(FixtureDir());
        const auto errors = game.LoadErrors(c.scene);
        ASSERT_FALSE(errors.empty()) << c.scene << " loaded";
        const std::string& message = errors.front();
        EXPECT_NE(message.find(c.object), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
}

} // namespace
