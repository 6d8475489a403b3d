#include "run/GameFixture.h"

#include "game/progress/MoneyCounters.h"
#include "game/run/Enemy.h"
#include "game/run/PlayerController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game_testing::FixtureDir;
using game_testing::GameFixture;

std::int32_t Health(const GameFixture& game) {
    return game.Get<game::PlayerController>("Player")->health;
}

TEST(HazardContacts, EachKindOfContactDoesWhatItsTagSays) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Contacts"));
    const auto before = game.LastId();
    game.Frame();

    // The character: one heart, a hit sound and a hard shake; the hazard is gone.
    EXPECT_EQ(Health(game), 2);
    EXPECT_EQ(game.Find("OnPlayer"), nullptr);
    EXPECT_EQ(game.CountEvents("audio Player play hit"), 1);
    EXPECT_EQ(game.CountEvents("trigger Camera shake2"), 1);
    // A wall takes the hazard out with its effect and stays.
    EXPECT_EQ(game.Find("OnWall"), nullptr);
    EXPECT_NE(game.Find("Wall"), nullptr);
    // Another hazard, a coin and a "Ground" object cost the hazard nothing.
    for (const char* survivor : {"PairA", "PairB", "UnderCoin", "OnFloor"}) {
        EXPECT_NE(game.Find(survivor), nullptr) << survivor;
        EXPECT_EQ(game.Field(survivor, "Enemy", "damage"), 1) << survivor;
    }
    // The coin that ran into a hazard left unpaid.
    EXPECT_EQ(game.Find("CoinOnHazard"), nullptr);
    EXPECT_EQ(game.engine().LongLived<game::MoneyCounters>().moneyGold, 0);

    // One effect where the character was hit, one at the wall, none for the coin.
    const auto effects = game.NewObjects(before, "HitEffect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->position(), (platform::Vec3{-1.5f, 0.0f, 0.0f}));
    EXPECT_EQ(effects[1]->position(), (platform::Vec3{2.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(game.NewObjects(before, "PickupEffect").empty());

    // The survivors keep scrolling.
    game.Frames(2);
    EXPECT_LT(game.Find("UnderCoin")->position().x, 6.0f);
    EXPECT_TRUE(game.Get<game::Enemy>("PairA")->enabled());
}

struct ShieldCase {
    const char* scene;
    std::int32_t health;
};

class ShieldTest : public ::testing::TestWithParam<ShieldCase> {};

// Contact pairs come in creation order: the shield's first, then the other object's,
// then the character's, all while the hazard waits for its removal at the end of the frame.
TEST_P(ShieldTest, ShieldThenCharacterInOneFrameCostsNothingUnlessSomethingElseCameBetween) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load(GetParam().scene));
    game.Frame();
    EXPECT_EQ(Health(game), GetParam().health);
    EXPECT_EQ(game.Find("Hazard"), nullptr);
    // The character reacts to the hazard as to any hit.
    EXPECT_EQ(game.CountEvents("audio Player play hit"), 1);
    EXPECT_EQ(game.CountEvents("trigger Camera shake2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Shield, ShieldTest,
                         ::testing::Values(ShieldCase{"ShieldThenPlayer", 3},
                                           ShieldCase{"ShieldOtherPlayer", 2}),
                         [](const ::testing::TestParamInfo<ShieldCase>& info) {
                             return std::string(info.param.scene);
                         });

TEST(CoinPickups, EveryCoinTagPaysItsOwnCounterWhateverTheObjectCarries) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Coins"));
    const auto before = game.LastId();
    game.Frame();

    const auto& money = game.engine().LongLived<game::MoneyCounters>();
    for (const auto& currency : game::kCurrencies) {
        // "BareFeather" carries the tag without a coin component and pays all the same.
        const std::int32_t expected = currency.name == "Feather" ? 2 : 1;
        EXPECT_EQ(money.*(currency.counter), expected) << currency.name;
        EXPECT_EQ(game.Find(currency.name), nullptr) << currency.name;
    }
    EXPECT_EQ(game.CountEvents("audio Player play coin"), 11);
    // The coin component does not pay: without a coin tag the coin leaves unpaid.
    EXPECT_EQ(game.Find("Untagged"), nullptr);
    EXPECT_NE(game.Find("BareFeather"), nullptr);
    EXPECT_EQ(game.NewObjects(before, "PickupEffect").size(), 11u);
    EXPECT_EQ(game.CountEvents("trigger Camera shake2"), 0);
}

TEST(CoinPickups, CountersSaturateInsteadOfOverflowing) {
    GameFixture game(FixtureDir());
    ASSERT_TRUE(game.Load("Coins"));
    auto& money = game.engine().LongLived<game::MoneyCounters>();
    money.moneyGold = 2147483647;
    game.Frame();
    EXPECT_EQ(money.moneyGold, 2147483647);
    EXPECT_EQ(money.moneyHell, 1);
}

} // namespace
