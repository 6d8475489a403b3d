// The shipped menu as a player uses it: taps on what the screen shows, results read from
// the screen and the store.

#include "ShippedGame.h"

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
    ::testing::Values(ShopCase{"Character", "MoneyTurtle", "NextCharacter", "OwnTurtle",
                               "SelectedCharacter", 1},
                      ShopCase{"Trail", "MoneyGold", "NextTrail", "OwnTrail2", "SelectedTrail", 1}),
    [](const ::testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.name); });

} // namespace
