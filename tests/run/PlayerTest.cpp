/*
 * Runs the player character and the heart rows through whole frames on fixture scenes and checks
 * what results: positions, registered fields, recorded event lines, spawned objects and icon
 * states. A test loads a scene, sets fields or hands touches to the engine, and then calls Frame,
 * since the effects are looked for after a frame has run. A swipe takes two frames, one with the
 * Began touch and one with the Ended touch. The swipe and heart-row tests take their inputs and
 * expected results from tables of cases.
 */
#include "run/GameFixture.h"

#include "game/run/MenuHeartRow.h"
#include "game/run/PlayerController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game_testing::FixtureDir;
using game_testing::GameFixture;
using platform::Touch;
using platform::TouchPhase;

// One step of a swipe case: a swipe of `dy` screen pixels (0: equal heights), then
// `wait` frames.
struct SwipeStep {
    float dy;
    int wait;
};

// The cases rest on a frame moving the character first and setting the new target afterwards. In
// MidTravelDown the first swipe aims at 0.5, two waiting frames reach 0.2, the Began frame 0.3 and
// the Ended frame 0.4; then the lane step is subtracted, so it settles at 0.4 - 0.5 = -0.1.
struct SwipeCase {
    const char* name;
    // The bound is compared with the character's height when the swipe ends, not with the new
    // target. At 0.5 under a bound of 0.9 an upward swipe still goes to 1.0, and from 1.0 the next
    // one is ignored.
    float maxHeight;
    float minHeight;
    std::vector<SwipeStep> steps;
    float settledY; // where the character comes to rest
    int moves;      // lane moves made (sound, "shake", effect each)
};

class SwipeTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeTest, MovesOneLanePerObeyedSwipe) {
    const SwipeCase& c = GetParam();
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Swipes"));
    auto* player = game.Get<game::PlayerController>("Player");
    ASSERT_NE(player, nullptr);
    // The case's bounds replace the scene's before the first frame, so no swipe is judged by the
    // old ones.
    player->maxHeight = c.maxHeight;
    player->minHeight = c.minHeight;
    game.Frame();

    for (const SwipeStep& step : c.steps) {
        game.engine().SetTouches({Touch{TouchPhase::Began, {640.0f, 300.0f}}});
        game.Frame();
        // The finger also travels 60 pixels sideways, which must not count: with a dy of 0 no move
        // is made.
        game.engine().SetTouches({Touch{TouchPhase::Ended, {700.0f, 300.0f + step.dy}}});
        game.Frame();
        game.Frames(step.wait);
    }
    // Sixty frames at 0.1 allow 6 units of travel, far more than the last swipe leaves to go, so
    // the height read next is the resting one.
    game.Frames(60);

    EXPECT_NEAR(game.Find("Player")->position().y, c.settledY, 1e-5);
    EXPECT_FLOAT_EQ(game.Find("Player")->position().x, -1.5f);
    EXPECT_EQ(game.CountEvents("audio Player play move"), c.moves);
    // CountEvents compares whole lines, so a "shake2" trigger is not counted as "shake". The
    // second one comes with a ground contact and must not appear here.
    EXPECT_EQ(game.CountEvents("trigger Camera shake"), c.moves);
    EXPECT_EQ(game.CountEvents("trigger Camera shake2"), 0);
}

// The lane step is 0.5 and the speed 6 units a second, 0.1 a frame.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeTest,
    ::testing::Values(
        SwipeCase{"Up", 0.9f, -0.9f, {{40, 0}}, 0.5f, 1},
        SwipeCase{"Down", 0.9f, -0.9f, {{-40, 0}}, -0.5f, 1},
        SwipeCase{"EqualHeights", 0.9f, -0.9f, {{0, 0}}, 0.0f, 0},
        SwipeCase{"OnePixelUp", 0.9f, -0.9f, {{1, 0}}, 0.5f, 1},
        SwipeCase{"TwoUpToTheOuterLane", 0.9f, -0.9f, {{40, 30}, {40, 30}}, 1.0f, 2},
        SwipeCase{"NothingAboveTheOuterLane", 0.9f, -0.9f, {{40, 30}, {40, 30}, {40, 30}}, 1.0f, 2},
        // With the character exactly at a bound the swipe towards it is ignored.
        SwipeCase{"UpAtMaxHeight", 0.5f, -0.9f, {{40, 30}, {40, 30}}, 0.5f, 1},
        SwipeCase{"DownAtMinHeight", 0.9f, -0.5f, {{-40, 30}, {-40, 30}}, -0.5f, 1},
        SwipeCase{"DownFromMaxHeight", 0.5f, -0.9f, {{40, 30}, {-40, 30}}, 0.0f, 2},
        // Second swipe after two frames of travel: the character is at 0.2, reaches 0.4
        // in the frame the swipe ends, and aims a lane step above that, between lanes.
        SwipeCase{"MidTravel", 0.9f, -0.9f, {{40, 2}, {40, 0}}, 0.9f, 2},
        SwipeCase{"MidTravelDown", 0.9f, -0.9f, {{40, 2}, {-40, 0}}, -0.1f, 2}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST(PlayerTouches, OnlyTheFirstTouchEndsASwipeAndACancelledOneNever) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Swipes"));
    game.Frame();
    const Touch still{TouchPhase::Stationary, {100.0f, 100.0f}};
    // A second finger that ends higher up does not count.
    game.engine().SetTouches({Touch{TouchPhase::Began, {640.0f, 300.0f}}});
    // This start at height 300 stays the reference for the rest of the test, since no later touch
    // begins.
    game.Frame();
    // The first touch in the list is the stationary one, so the end of the second, 100 pixels
    // above the start, is passed over.
    game.engine().SetTouches({still, Touch{TouchPhase::Ended, {640.0f, 400.0f}}});
    game.Frame();
    // A cancelled first touch completes nothing.
    game.engine().SetTouches({Touch{TouchPhase::Canceled, {640.0f, 400.0f}}});
    game.Frame();
    EXPECT_EQ(game.CountEvents("audio Player play move"), 0);
    EXPECT_EQ(game.Field("Player", "PlayerController", "targetPos"), nlohmann::json({-1.5, 0.0}));

    // A touch that ends without its start having been seen is measured from the last start.
    game.engine().SetTouches({Touch{TouchPhase::Ended, {640.0f, 301.0f}}});
    // The end at 301 is one pixel above the remembered 300, which is enough for an upward move.
    game.Frame();
    EXPECT_EQ(game.CountEvents("audio Player play move"), 1);
    EXPECT_EQ(game.Field("Player", "PlayerController", "endTouchPosition"),
              nlohmann::json({640.0, 301.0}));
}

TEST(PlayerTouches, ALaneMoveSpawnsItsEffectWhereTheCharacterIs) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Swipes"));
    game.Frame();
    const auto before = game.LastId();
    game.engine().SetTouches({Touch{TouchPhase::Began, {640.0f, 300.0f}}});
    game.Frame();
    game.engine().SetTouches({Touch{TouchPhase::Ended, {640.0f, 340.0f}}});
    game.Frame();
    const auto dust = game.NewObjects(before, "MoveDust");
    ASSERT_EQ(dust.size(), 1u);
    // The character starts to move a frame after the swipe ends, so the dust lies at height 0;
    // dust placed at the target would be at 0.5.
    EXPECT_EQ(dust[0]->position(), game.Find("Player")->position());
}

TEST(PlayerGround, AGroundContactShakesAndSendsTheCharacterBackToTheMiddleLane) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Swipes"));
    game.Frame();
    game.engine().SetTouches({Touch{TouchPhase::Began, {640.0f, 300.0f}}});
    game.Frame();
    game.engine().SetTouches({Touch{TouchPhase::Ended, {640.0f, 340.0f}}});
    game.Frame();
    game.Frames(2); // on its way up: y = 0.2

    // The floor gets its tag, place and collider before Activate, so it is complete by then. It
    // lies on the character's own position, which makes the next frame bring the contact.
    auto& ground = game.engine().CreateObject("Floor");
    ground.SetTag("Ground");
    ground.SetPosition({-1.5f, 0.2f, 0.0f});
    game.engine().AddComponent<platform::BoxCollider>(ground);
    game.engine().Activate(ground);
    game.Frame();

    // The contact step moves one more step towards the old target (0.3), then the frame
    // step heads for the middle lane (0.2).
    EXPECT_NEAR(game.Find("Player")->position().y, 0.2, 1e-5);
    EXPECT_EQ(game.Field("Player", "PlayerController", "targetPos"), nlohmann::json({-1.5, 0.0}));
    EXPECT_EQ(game.CountEvents("trigger Camera shake2"), 1);
    game.Frames(60);
    EXPECT_NEAR(game.Find("Player")->position().y, 0.0, 1e-6);
}

// ---- Heart rows ------------------------------------------------------------------------

struct HeartCase {
    const char* name;
    std::int32_t health;
    std::int32_t numOfHearts;
    // Health above the capacity is cut down to it; lower values, negative ones included, are left
    // as they are.
    std::int32_t healthAfter;
    const char* sprites; // F full, E empty, per icon
    const char* shown;   // 1 shown, 0 hidden, per icon
};

class HeartRowTest : public ::testing::TestWithParam<HeartCase> {};

// The icon with index i is full when i < health and shown when i < numOfHearts. Health 2 of 3
// gives FFEE and 1110: the third icon is an empty heart, the fourth is empty and hidden as well.
TEST_P(HeartRowTest, RedrawsEveryIconFromHealthAndCapacity) {
    const HeartCase& c = GetParam();
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Hearts"));
    auto* row = game.Get<game::MenuHeartRow>("Row");
    row->health = c.health;
    row->numOfHearts = c.numOfHearts;
    game.Frame();
    EXPECT_EQ(row->health, c.healthAfter);
    for (int i = 0; i < 4; ++i) {
        const auto* image = game.Get<platform::Image>("Heart" + std::to_string(i + 1));
        EXPECT_EQ(image->sprite.name, c.sprites[i] == 'F' ? "heart_full" : "heart_empty")
            << "icon " << i;
        EXPECT_EQ(image->enabled(), c.shown[i] == '1') << "icon " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hearts, HeartRowTest,
    ::testing::Values(HeartCase{"Partial", 2, 3, 2, "FFEE", "1110"},
                      HeartCase{"Full", 3, 3, 3, "FFFE", "1110"},
                      HeartCase{"AboveCapacityIsCutBack", 5, 3, 3, "FFFE", "1110"},
                      HeartCase{"NoneLeft", 0, 3, 0, "EEEE", "1110"},
                      HeartCase{"Negative", -4, 4, -4, "EEEE", "1111"},
                      HeartCase{"MoreCapacityThanIcons", 5, 6, 5, "FFFF", "1111"}),
    [](const ::testing::TestParamInfo<HeartCase>& info) { return std::string(info.param.name); });

// The expected values rest on the Swipes scene giving the character a capacity of 3: health 7
// becomes 3, the third icon is full and the fourth is hidden.
TEST(PlayerHearts, TheCharacterCutsHealthBackToCapacityInItsFirstFrame) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Swipes"));
    game.Get<game::PlayerController>("Player")->health = 7;
    game.Frame();
    EXPECT_EQ(game.Get<game::PlayerController>("Player")->health, 3);
    EXPECT_FALSE(game.Get<platform::Image>("Heart4")->enabled());
    EXPECT_EQ(game.Get<platform::Image>("Heart3")->sprite.name, "heart_full");
}

TEST(PlayerHearts, TheFrameThatFindsNoHeartsStillMovesObeysASwipeAndDrawsAnEmptyRow) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Swipes"));
    game.Frame();
    game.engine().SetTouches({Touch{TouchPhase::Began, {640.0f, 300.0f}}});
    game.Frame();
    game.Get<game::PlayerController>("Player")->health = 0;
    // The end of the swipe and the loss of the last heart fall in the same frame, which still
    // handles the swipe and redraws the row although the character is gone at its end.
    game.engine().SetTouches({Touch{TouchPhase::Ended, {640.0f, 340.0f}}});
    const auto before = game.LastId();
    game.Frame();
    EXPECT_EQ(game.Find("Player"), nullptr);
    EXPECT_EQ(game.CountEvents("audio Player play move"), 1);
    EXPECT_EQ(game.CountEvents("trigger Camera shake"), 1);
    EXPECT_EQ(game.NewObjects(before, "MoveDust").size(), 1u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(game.Get<platform::Image>("Heart" + std::to_string(i))->sprite.name,
                  "heart_empty");
}

} // namespace
