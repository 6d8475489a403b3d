// The run's shield, the upgrade shop and the level display.

#include "ProgressFixture.h"

#include "game/progress/Shield.h"
#include "game/progress/ShieldUpgradeShop.h"

#include <limits>
#include <vector>

namespace progress_test {
namespace {

class ShieldTest : public ProgressFixture {
  protected:
    // Which of the seven icons under `parent` are active, as a row of 0/1.
    std::string Icons(const std::string& parent) {
        std::string row;
        for (int i = 0; i < 7; ++i)
            row += Active(parent + "/Shield" + std::to_string(i)) ? '1' : '0';
        return row;
    }
    // "buy deBuy" shown, price, cannot-buy price, duration.
    std::string Shop() {
        return std::string(Active("ShieldShop/Buy") ? "buy" : "") +
               (Active("ShieldShop/DeBuy") ? "deBuy" : "") + " " + TextOf("ShieldShop/Price") +
               " " + TextOf("ShieldShop/DePrice") + " " + TextOf("ShieldShop/Time");
    }
};

TEST_F(ShieldTest, ShopFromLevelZeroFrameByFrame) {
    Store("MoneyGold", 4);
    Load("ShieldShop");
    Frames(1);
    // The price labels show the price of the previous frame step: 0 in the first.
    EXPECT_EQ(Shop(), "deBuy 0 0 5");
    EXPECT_EQ(Icons("ShieldShop"), "1000000");
    Frames(1);
    EXPECT_EQ(Shop(), "deBuy 5 5 5");

    Store("MoneyGold", 5);
    Frames(1);
    EXPECT_EQ(Shop(), "buy 5 5 5");

    Click("ShieldShop/Buy");
    EXPECT_EQ(Stored("LevelShield"), 1);
    EXPECT_EQ(Stored("MoneyGold"), 0);
    // The frame step after the purchase shows the new level with the price just paid...
    EXPECT_EQ(Shop(), "deBuy 5 5 6");
    EXPECT_EQ(Icons("ShieldShop"), "0100000");
    EXPECT_EQ(Icons("ShieldLevel"), "0100000");
    // ...and the next one the price of the level after it.
    Frames(1);
    EXPECT_EQ(Shop(), "deBuy 10 10 6");
}

TEST_F(ShieldTest, TopLevelOffersNoUpgrade) {
    Store("LevelShield", 5);
    Store("MoneyGold", 30);
    Load("ShieldShop");
    Frames(2);
    EXPECT_EQ(Shop(), "buy 30 30 10");
    Click("ShieldShop/Buy");
    EXPECT_EQ(Stored("LevelShield"), 6);
    EXPECT_EQ(Stored("MoneyGold"), 0);

    Store("MoneyGold", 100000);
    Frames(1);
    EXPECT_EQ(Shop(), "deBuy 30 IGR 11");
    EXPECT_EQ(Icons("ShieldShop"), "0000001");
    EXPECT_EQ(Icons("ShieldLevel"), "0000001");
    EXPECT_EQ(Get<game::ShieldUpgradeShop>("ShieldShop").levelShield, 6);
}

TEST_F(ShieldTest, UnknownLevelShowsLevelZeroAndLeavesTheButtons) {
    for (std::int32_t level : {7, -1, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(level);
        Store("LevelShield", level);
        Store("MoneyGold", 3);
        Load("ShieldShop");
        Frames(2);
        // The scene shows both buttons; a known level would hide one.
        EXPECT_TRUE(Active("ShieldShop/Buy"));
        EXPECT_TRUE(Active("ShieldShop/DeBuy"));
        EXPECT_EQ(Icons("ShieldShop"), "1000000");
        EXPECT_EQ(Icons("ShieldLevel"), "1000000");
    }
    // The run still takes the stored level as seconds: 5 + 7.
    Store("LevelShield", 7);
    Load("ShieldRun");
    Frames(1);
    Click("ShieldButton");
    EXPECT_EQ(TextOf("ShieldWork"), "11");
}

TEST_F(ShieldTest, RunShieldCountsDownItsWholeSeconds) {
    Store("LevelShield", 2); // 5 s base + 2
    Load("ShieldRun");
    Frames(1);
    EXPECT_FALSE(Active("ShieldObject"));
    EXPECT_FALSE(Active("ShieldCollider"));
    EXPECT_FALSE(Get<platform::Text>("ShieldWork").enabled());

    Click("ShieldButton");
    EXPECT_TRUE(Active("ShieldObject"));
    EXPECT_TRUE(Active("ShieldCollider"));
    EXPECT_FALSE(Active("ShieldButton"));
    const platform::ObjectRef shield = Object("ShieldObject").ref();
    const platform::ObjectRef collider = Object("ShieldCollider").ref();

    std::vector<std::string> shown;
    for (int frame = 0; frame < 60 * 9; ++frame) {
        const auto& label = Get<platform::Text>("ShieldWork");
        if (label.enabled() && (shown.empty() || shown.back() != label.text))
            shown.push_back(label.text);
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(Get<platform::Text>("ShieldWork").enabled());
    EXPECT_FALSE(shield);
    EXPECT_FALSE(collider);

    // Re-enabling the button (as the pause menu does) does not bring the shield back.
    Get<platform::Button>("ShieldButton").SetEnabled(false);
    Get<platform::Button>("ShieldButton").SetEnabled(true);
    Click("ShieldButton");
    EXPECT_FALSE(Active("ShieldButton"));
    EXPECT_FALSE(Get<platform::Text>("ShieldWork").enabled());
}

TEST_F(ShieldTest, ShieldRemovedEarlyHidesTheLabel) {
    Load("ShieldRun");
    Frames(1);
    Click("ShieldButton");
    Frames(10);
    ASSERT_TRUE(Get<platform::Text>("ShieldWork").enabled());
    engine->Destroy(Object("ShieldCollider"));
    Frames(1); // the removal takes effect at the end of this frame
    EXPECT_TRUE(Get<platform::Text>("ShieldWork").enabled());
    Frames(1);
    EXPECT_FALSE(Get<platform::Text>("ShieldWork").enabled());
}

TEST_F(ShieldTest, DurationOfZeroOrLessEndsAtOnce) {
    Load("ShieldRun");
    Get<game::Shield>("Run").startTimeShield = -2.0f;
    Frames(1);
    const platform::ObjectRef shield = Object("ShieldObject").ref();
    Click("ShieldButton");
    // Removed at the end of the frame in which the shield went up.
    EXPECT_FALSE(shield);
    Frames(1);
    EXPECT_FALSE(Get<platform::Text>("ShieldWork").enabled());
    EXPECT_EQ(TextOf("ShieldWork"), "-");
}

TEST_F(ShieldTest, PausedCountdownStandsStill) {
    Load("ShieldRun");
    Frames(1);
    Click("ShieldButton");
    Frames(30);
    engine->SetTimeScale(0.0f);
    const std::string before = TextOf("ShieldWork");
    Frames(600);
    EXPECT_EQ(TextOf("ShieldWork"), before);
    EXPECT_TRUE(Get<platform::Text>("ShieldWork").enabled());
    engine->SetTimeScale(1.0f);
}

TEST_F(ShieldTest, ResetPrefsClearsTheLevelAndTheBalance) {
    Store("LevelShield", 3);
    Store("MoneyGold", 80);
    Load("ShieldShop");
    Frames(2);
    Click("ShieldShop/Reset");
    EXPECT_TRUE(engine->store().ints().empty());
    Frames(1);
    EXPECT_EQ(Icons("ShieldShop"), "1000000");
    EXPECT_EQ(TextOf("ShieldShop/Time"), "5");
    EXPECT_TRUE(Active("ShieldShop/DeBuy"));
}

} // namespace
} // namespace progress_test
