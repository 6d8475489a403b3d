// The shop entry state machine, as the character and the trail shops share it.

#include "ProgressFixture.h"

#include "game/progress/CharacterShopEntry.h"
#include "game/progress/FreeCurrencyShop.h"
#include "game/progress/TrailShopEntry.h"

#include <algorithm>
#include <limits>

namespace progress_test {
namespace {

class ShopEntryTest : public ProgressFixture {
  protected:
    bool Recorded(const std::string& event) {
        const auto& events = engine->events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

TEST_F(ShopEntryTest, FirstStartOnAnEmptyStoreOwnsAndChoosesTheDefaults) {
    Load("CharacterShop");
    // Displays made at the creation step show the default before anything is stored.
    EXPECT_TRUE(Active("CreatedDisplay/Snail"));
    EXPECT_FALSE(Active("CreatedDisplay/Pig"));
    EXPECT_EQ(Stored("SelectedCharacter"), 0);
    EXPECT_FALSE(engine->store().HasKey("ShopSnail"));

    Frames(1);
    EXPECT_EQ(Stored("ShopSnail"), 2);
    EXPECT_EQ(Stored("SelectedCharacter"), 10);
    EXPECT_EQ(Buttons("Snail"), "--10");
    EXPECT_EQ(Buttons("Turtle"), "0100");
    EXPECT_EQ(Buttons("Pig"), "0100");
    EXPECT_TRUE(Active("Display/Snail"));

    Load("TrailShop");
    EXPECT_TRUE(Active("TrailDisplay/Trail1"));
    Frames(1);
    EXPECT_EQ(Stored("TrailOne"), 2);
    EXPECT_EQ(Stored("SelectedTrail"), 10);
    EXPECT_EQ(Buttons("First"), "--10");
    EXPECT_EQ(Buttons("Rainbow"), "0100");
}

TEST_F(ShopEntryTest, DefaultEntryKeepsAStoredChoice) {
    Store("ShopSnail", 1);
    Store("SelectedCharacter", 2);
    Load("CharacterShop");
    Frames(2);
    EXPECT_EQ(Stored("ShopSnail"), 1);
    EXPECT_EQ(Stored("SelectedCharacter"), 2);
    EXPECT_EQ(Buttons("Snail"), "--01");
}

TEST_F(ShopEntryTest, BuyingAtExactlyThePriceLeavesNothing) {
    // Character entry paying in gold, trail entry always in gold.
    struct Case {
        const char* scene;
        const char* entry;
        const char* key;
        std::int32_t price;
    };
    for (const Case& c : {Case{"CharacterShop", "Turtle", "ShopTurtle", 10},
                          Case{"TrailShop", "Rainbow", "TrailThree", 50}}) {
        SCOPED_TRACE(c.entry);
        engine->store().DeleteAll();
        Store("MoneyGold", c.price);
        Load(c.scene);
        Frames(1);
        EXPECT_EQ(Buttons(c.entry), "1000");
        Click(std::string(c.entry) + "/Buy");
        EXPECT_EQ(Stored("MoneyGold"), 0);
        EXPECT_EQ(Stored(c.key), 1);
        EXPECT_TRUE(Recorded("audio " + std::string(c.entry) + " play buy"));
        Frames(1);
        EXPECT_EQ(Buttons(c.entry), "0001");
    }
}

TEST_F(ShopEntryTest, OneBelowThePriceShowsTheCannotBuyTwin) {
    Store("MoneyCandy", 49);
    Load("CharacterShop");
    Frames(1);
    EXPECT_EQ(Buttons("Pig"), "0100");
    EXPECT_EQ(TextOf("Pig/Money"), "49");
    // A click on the hidden buy button does nothing.
    Click("Pig/Buy");
    EXPECT_EQ(Stored("MoneyCandy"), 49);
    EXPECT_EQ(Stored("ShopPig"), 0);
}

TEST_F(ShopEntryTest, ChoosingDemotesThePreviousChoiceOneFrameLater) {
    Store("ShopPig", 1);
    Load("CharacterShop");
    Frames(1);
    EXPECT_EQ(Buttons("Pig"), "0001");
    EXPECT_TRUE(Active("Display/Snail"));

    Click("Pig/ChooseActive");
    EXPECT_EQ(Stored("SelectedCharacter"), 2);
    EXPECT_EQ(Stored("ShopPig"), 2);
    EXPECT_TRUE(Recorded("audio Pig play choose"));
    // The menu display follows at once; the old choice demotes itself in its frame step
    // and its buttons follow in the next one.
    EXPECT_TRUE(Active("Display/Pig"));
    EXPECT_FALSE(Active("Display/Snail"));
    EXPECT_EQ(Stored("ShopSnail"), 1);
    EXPECT_EQ(Buttons("Snail"), "--10");
    EXPECT_EQ(Buttons("Pig"), "0010");
    // The display made at the creation step ignores the change.
    EXPECT_TRUE(Active("CreatedDisplay/Snail"));

    Frames(1);
    EXPECT_EQ(Buttons("Snail"), "--01");

    // And back: the default entry chooses itself and the Pig entry demotes.
    Click("Snail/ChooseActive");
    EXPECT_EQ(Stored("SelectedCharacter"), 10);
    Frames(1);
    EXPECT_EQ(Stored("ShopPig"), 1);
    EXPECT_EQ(Buttons("Pig"), "0001");
    EXPECT_EQ(Buttons("Snail"), "--10");
}

TEST_F(ShopEntryTest, TwoEntriesWithOneNumberBothStayChosen) {
    Store("ShopPig", 2);
    Store("ShopPigTwin", 2);
    Store("SelectedCharacter", 2);
    Load("TwinEntries");
    Frames(3);
    EXPECT_EQ(Stored("ShopPig"), 2);
    EXPECT_EQ(Stored("ShopPigTwin"), 2);
    EXPECT_EQ(Buttons("Pig"), "0010");
    EXPECT_EQ(Buttons("PigTwin"), "0010");
}

TEST_F(ShopEntryTest, StatesOutsideTheTableLeaveButtonsAndKeyAlone) {
    for (std::int32_t state : {3, -1, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(state);
        engine->store().DeleteAll();
        Store("ShopTurtle", state);
        Store("TrailThree", state);
        Store("TrailOne", state);
        Store("MoneyGold", 1000);
        Load("CharacterShop");
        Frames(3);
        // The scene shows all four; nothing in the table does.
        EXPECT_EQ(Buttons("Turtle"), "1111");
        EXPECT_EQ(Stored("ShopTurtle"), state);
        Load("TrailShop");
        Frames(3);
        EXPECT_EQ(Buttons("Rainbow"), "1111");
        EXPECT_EQ(Buttons("First"), "--11");
        EXPECT_EQ(Stored("TrailThree"), state);
    }
}

TEST_F(ShopEntryTest, TrailBalanceLabelLagsOneFrameBehindItsButtons) {
    Store("MoneyGold", 40);
    Load("TrailShop");
    Frames(1);
    EXPECT_EQ(TextOf("Rainbow/Money"), "40"); // the balance read at the start step
    EXPECT_EQ(Buttons("Rainbow"), "0100");

    Store("MoneyGold", 60);
    Frames(1);
    EXPECT_EQ(Buttons("Rainbow"), "1000");
    EXPECT_EQ(TextOf("Rainbow/Money"), "40");
    Frames(1);
    EXPECT_EQ(TextOf("Rainbow/Money"), "60");

    // The character entry's label follows in the same frame step.
    Store("MoneyGold", 7);
    Load("CharacterShop");
    Frames(1);
    Store("MoneyGold", -5);
    Frames(1);
    EXPECT_EQ(TextOf("Turtle/Money"), "-5");
}

TEST_F(ShopEntryTest, AGrantAfterAPurchaseAddsToWhatIsStoredThen) {
    Store("MoneyGold", 50);
    Store("MoneyHell", 3);
    Load("TrailShop");
    Frames(1);
    Click("Rainbow/Buy");
    ASSERT_EQ(Stored("MoneyGold"), 0);

    // The grant starts from the balance stored now, not from the copy taken at the start
    // step, so the trail is not given away.
    Get<game::FreeCurrencyShop>("Donate").Buy10();
    EXPECT_EQ(Stored("MoneyGold"), 10);
    EXPECT_EQ(Stored("MoneyHell"), 13);
    EXPECT_EQ(Stored("MoneyTurtle"), 10);
    EXPECT_TRUE(Recorded("audio Donate/S1 play buy"));

    Get<game::FreeCurrencyShop>("Donate").Buy100();
    Get<game::FreeCurrencyShop>("Donate").Buy100();
    EXPECT_EQ(Stored("MoneyGold"), 210);
    EXPECT_EQ(Stored("MoneyPowder"), 210);
    EXPECT_TRUE(Recorded("audio Donate/S3 play buy"));
    Get<game::FreeCurrencyShop>("Donate").Buy50();
    EXPECT_EQ(Stored("MoneyCandy"), 260);
    EXPECT_TRUE(Recorded("audio Donate/S2 play buy"));
}

TEST_F(ShopEntryTest, ResetPrefsReturnsToTheFirstLaunchState) {
    Store("MoneyGold", 100);
    Store("ShopTurtle", 2);
    Store("SelectedCharacter", 1);
    Store("ShoweFirst", 1);
    engine->store().SetFloat("VolumeMusic", -3.0f);
    Load("CharacterShop");
    Frames(1);
    EXPECT_EQ(Buttons("Turtle"), "0010");

    Click("Turtle/Reset");
    EXPECT_TRUE(engine->store().ints().empty());
    EXPECT_TRUE(engine->store().floats().empty());
    // Every entry is back at 0; the default entry's start step has run already, so it
    // only comes back at the next start.
    Frames(1);
    EXPECT_EQ(Buttons("Turtle"), "0100");
    EXPECT_EQ(TextOf("Turtle/Money"), "0");
    EXPECT_EQ(Buttons("Snail"), "--10"); // state 0 changes nothing on the default entry
    EXPECT_EQ(Stored("SelectedCharacter"), 0);
    EXPECT_TRUE(Active("Display/Snail"));

    Load("CharacterShop");
    Frames(1);
    EXPECT_EQ(Stored("ShopSnail"), 2);
    EXPECT_EQ(Stored("SelectedCharacter"), 10);
}

TEST_F(ShopEntryTest, SpendingSaturatesAtTheInt32Limits) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    Store("MoneyGold", kMin + 3);
    Load("CharacterShop");
    Frames(1);
    // Buy trusts its button; a scripted call still must not wrap round.
    Get<game::CharacterShopEntry>("Turtle").Buy();
    EXPECT_EQ(Stored("MoneyGold"), kMin);

    Store("MoneyGold", kMax - 5);
    Store("MoneyFish", kMin);
    Load("TrailShop");
    Frames(1);
    Get<game::FreeCurrencyShop>("Donate").Buy100();
    EXPECT_EQ(Stored("MoneyGold"), kMax);
    EXPECT_EQ(Stored("MoneyFish"), kMin + 100);
}

} // namespace
} // namespace progress_test
