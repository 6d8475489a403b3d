// The shipped menu as a player uses it: taps on what the screen shows, results read from
// the screen and the store.

#include "ShippedGame.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

using shipped::ShippedGame;

struct ShopCase {
    const char* name;
    const char* money;     // the store key of the currency the first item for sale costs
    const char* next;      // the arrow that brings it to the middle
    const char* ownership; // its ownership key
    const char* selection; // the shop's selection key
    int number;            // the number the selection takes when it is chosen
};

void PrintTo(const ShopCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopChoice : public ShippedGame, public ::testing::WithParamInterface<ShopCase> {};

// A bought item can be chosen: its "Choose" button chooses it, and the screen then marks
// it "Chosen".
TEST_P(ShopChoice, ABoughtItemIsChosenByItsChooseButton) {
    const ShopCase& c = GetParam();
    Run(std::string("store int ") + c.money + " 100\nload Menu\nframes 2\n");
    ASSERT_TRUE(TapCaption("Shop"));
    ASSERT_TRUE(TapObject(c.next));
    ASSERT_TRUE(TapCaption("Buy"));
    Run("frames 1");
    EXPECT_EQ(StoredInt(c.ownership), 1);
    ASSERT_TRUE(TapCaption("Choose"));
    Run("frames 1");
    EXPECT_EQ(StoredInt(c.selection), c.number);
    EXPECT_EQ(StoredInt(c.ownership), 2);
    EXPECT_TRUE(Shows("Chosen"));
    EXPECT_FALSE(Shows("Choose"));
}

INSTANTIATE_TEST_SUITE_P(
    Shops, ShopChoice,
    ::testing::Values(ShopCase{"Character", "MoneyTurtle", "Shop/NextCharacter", "OwnTurtle",
                               "SelectedCharacter", 1},
                      ShopCase{"Trail", "MoneyGold", "Shop/NextTrail", "OwnTrail2", "SelectedTrail",
                               1}),
    [](const ::testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.name); });

// Reset asks first, and only "Yes" erases; it stands on the settings page, away from Quit,
// with no coin gift beside it.
TEST_F(ShippedGame, ResetAsksBeforeItErasesEverything) {
    Run("store int MoneyGold 50\nstore int OpenLevel2 1\nload Menu\nframes 2");
    ASSERT_TRUE(TapCaption("Settings"));
    const auto reset = TextsReading("Reset"), quit = TextsReading("Quit");
    ASSERT_EQ(reset.size(), 1u);
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_GT(std::abs((quit[0].x + quit[0].w / 2) - (reset[0].x + reset[0].w / 2)), 600.0f)
        << "Reset sits beside Quit";
    EXPECT_FALSE(Shows("+10 of each coin"));

    ASSERT_TRUE(TapCaption("Reset"));
    EXPECT_TRUE(Shows("Erase all progress?"));
    EXPECT_EQ(StoredInt("MoneyGold"), 50);
    ASSERT_TRUE(TapCaption("No"));
    EXPECT_FALSE(Shows("Erase all progress?"));
    EXPECT_TRUE(Shows("Reset"));
    EXPECT_EQ(StoredInt("MoneyGold"), 50);
    EXPECT_EQ(StoredInt("OpenLevel2"), 1);

    ASSERT_TRUE(TapCaption("Reset"));
    ASSERT_TRUE(TapCaption("Yes, erase"));
    EXPECT_EQ(StoredInt("MoneyGold"), 0);
    EXPECT_EQ(StoredInt("OpenLevel2"), 0);
    EXPECT_FALSE(Shows("Erase all progress?"));
}

// The wallet strip shows every balance and follows a purchase; a buy button shows its
// price, and the entry's own label keeps showing the balance.
TEST_F(ShippedGame, TheWalletAndThePricesAreOnScreen) {
    Run("store int MoneyGold 500\nstore int MoneyTurtle 60\nstore int MoneyHell 7\n"
        "load Menu\nframes 2");
    for (const char* amount : {"500", "60", "7"})
        EXPECT_TRUE(Shows(amount)) << "the wallet does not show " << amount;
    ASSERT_TRUE(TapCaption("Shop"));
    ASSERT_TRUE(TapObject("Shop/NextCharacter"));
    // The turtle costs 20 turtle coins: the price inside the buy button.
    const auto buy = TextsReading("Buy");
    const auto price = TextsReading("20");
    ASSERT_EQ(buy.size(), 1u); // the trail shop shows its default trail, chosen
    ASSERT_EQ(price.size(), 1u);
    const auto hit = HitAt(price[0].x + price[0].w / 2, price[0].y + price[0].h / 2);
    ASSERT_NE(hit.object, nullptr);
    EXPECT_EQ(hit.object->path(), "Shop/CharacterShop/Turtle/Entry/Buy");
    EXPECT_EQ(TextsReading("60").size(), 2u); // the wallet and the entry's balance
    ASSERT_TRUE(TapAt(price[0].x + price[0].w / 2, price[0].y + price[0].h / 2));
    Run("frames 1");
    EXPECT_EQ(StoredInt("MoneyTurtle"), 40);
    EXPECT_EQ(TextsReading("40").size(), 2u); // the wallet and the entry, which offers Choose
    EXPECT_TRUE(Shows("Choose"));
}

} // namespace
