// What the loader refuses in the stored keys of a scene.

#include "ProgressFixture.h"

namespace progress_test {
namespace {

using SceneChecksTest = ProgressFixture;

TEST_F(SceneChecksTest, OwnershipKeysAreTheEntriesOwn) {
    const std::string errors = LoadErrors("BadOwnershipKeys");
    // Shared between a character and a trail entry: the later one is named.
    EXPECT_NE(
        errors.find("Rainbow: TrailManager.ChooseTrail: \"ShopPig\" is already the key of Pig"),
        std::string::npos)
        << errors;
    EXPECT_NE(
        errors.find("Gold: ShopManager.ChoosePlayer: \"MoneyGold\" is one of the game's fixed"),
        std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Best: ShopManager.ChoosePlayer: \"maxScore10\""), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Nameless: ShopManager.ChoosePlayer: needs a key of its own"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Candy: ShopManager.MoneyName: \"Candy\" is not one of the ten"),
              std::string::npos)
        << errors;
    // "Score11" is no level's score key, so it is free for an entry.
    EXPECT_EQ(errors.find("Score11:"), std::string::npos) << errors;
    // Nothing of the bad scene runs.
    EXPECT_EQ(engine->FindByPath("Pig"), nullptr);
}

TEST_F(SceneChecksTest, ShieldComponentsShareOneLevelKey) {
    const std::string errors = LoadErrors("BadShieldKeys");
    EXPECT_NE(errors.find("Shop: SelectShield.nameShield: \"ShieldLevel\" differs from "
                          "\"LevelShield\" of Run"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Display:"), std::string::npos) << errors;
}

TEST_F(SceneChecksTest, FixtureScenesLoad) {
    for (const char* scene :
         {"CharacterShop", "TwinEntries", "TrailShop", "ShieldShop", "ShieldRun", "Wallet"}) {
        SCOPED_TRACE(scene);
        Load(scene);
    }
}

} // namespace
} // namespace progress_test
