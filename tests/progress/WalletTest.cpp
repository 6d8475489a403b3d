// The wallet's process-wide counters, its labels and the dump's money section.

#include "ProgressFixture.h"

#include "game/progress/MoneyCounters.h"
#include "game/progress/Wallet.h"

namespace progress_test {
namespace {

using WalletTest = ProgressFixture;

// Follows the balances from the store into the counters at a wallet's start, from the counters to
// the labels each frame, and back to the store only on an explicit save.
TEST_F(WalletTest, LoadsShowsAndSavesTheTenCounters) {
    // Each balance is 100 plus a zero-based index, so a mixed-up currency shows: Log, index 3,
    // holds 103 and Hell, index 9, holds 109.
    for (const auto& c : game::kCurrencies)
        Store(std::string(c.storeKey), 100 + c.index);
    // Replaces Gold's 100 to check that a negative balance is loaded and shown without clamping.
    Store("MoneyGold", -7);
    Load("Wallet");
    Frames(1);
    auto& money = engine->LongLived<game::MoneyCounters>();
    EXPECT_EQ(money.moneyGold, -7);
    EXPECT_EQ(money.moneyHell, 109);
    EXPECT_EQ(TextOf("Wallet/Gold"), "-7");
    EXPECT_EQ(TextOf("Wallet/Other"), "103"); // coinLevel 3: Log
    // Outside 1..9 the other label keeps its text.
    EXPECT_EQ(TextOf("WalletNone/Other"), "keep");
    EXPECT_EQ(TextOf("WalletTen/Other"), "keep");

    // Gains reach the store only through RestartOrHome.
    money.moneyLog += 5;
    money.moneyGold = 12;
    Frames(1);
    EXPECT_EQ(TextOf("Wallet/Other"), "108");
    EXPECT_EQ(Stored("MoneyLog"), 103);
    Get<game::Wallet>("Wallet").RestartOrHome();
    EXPECT_EQ(Stored("MoneyLog"), 108);
    EXPECT_EQ(Stored("MoneyGold"), 12);

    // A purchase elsewhere reaches the counters at the next wallet start, and the counters
    // outlive the scene.
    Store("MoneyTurtle", 1);
    // This scene runs a frame without refreshing the counters, so Turtle keeps the 101 loaded
    // earlier although the store already holds 1.
    Load("CharacterShop");
    Frames(1);
    EXPECT_EQ(money.moneyTurtle, 101);
    Load("Wallet");
    Frames(1);
    EXPECT_EQ(money.moneyTurtle, 1);
}

TEST_F(WalletTest, SavingAnUnraisedWalletFromAnEmptyStoreCreatesEveryKey) {
    Load("Wallet");
    Frames(1);
    Get<game::Wallet>("Wallet").RestartOrHome();
    for (const auto& c : game::kCurrencies) {
        // HasKey is needed because a missing key also reads as 0; the value check alone would pass
        // without any save.
        EXPECT_TRUE(engine->store().HasKey(c.storeKey)) << c.storeKey;
        EXPECT_EQ(Stored(std::string(c.storeKey)), 0);
    }
}

TEST_F(WalletTest, DumpSectionListsTheCountersInCurrencyOrder) {
    auto& money = engine->LongLived<game::MoneyCounters>();
    money.moneyGold = 3;
    // The smallest int32 is written as a subtraction because 2147483648 does not fit in an int
    // literal.
    money.moneyHell = -2147483647 - 1;
    std::string text;
    // If no section is called "money", text stays empty and the comparison fails.
    for (const auto& [name, fn] : engine->dumpSections())
        if (name == "money") text = fn(*engine);
    EXPECT_EQ(text, "{\"moneyGold\":3,\"moneyTurtle\":0,\"moneyCandy\":0,\"moneyLog\":0,"
                    "\"moneyFeather\":0,\"moneyFish\":0,\"moneyDice\":0,\"moneyHorn\":0,"
                    "\"moneyPowder\":0,\"moneyHell\":-2147483648}");
}

// The lookup needs no engine, hence the plain TEST. Tags match whole and case-sensitively; a bare
// "Coin" or a lower-case tag yields nullptr.
TEST(CurrencyTable, CoinTagsFindTheirCurrency) {
    EXPECT_EQ(game::FindCurrencyByCoinTag("CoinGold")->counter, &game::MoneyCounters::moneyGold);
    EXPECT_EQ(game::FindCurrencyByCoinTag("CoinHell")->storeKey, "MoneyHell");
    EXPECT_EQ(game::FindCurrencyByCoinTag("Coin"), nullptr);
    EXPECT_EQ(game::FindCurrencyByCoinTag("coingold"), nullptr);
}

} // namespace
} // namespace progress_test
