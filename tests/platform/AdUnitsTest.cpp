/*
 * Checks how the three ad unit ids are read from JSON text, then how the asset folders and the
 * environment combine when they are loaded. Bad input costs a warning and leaves the id empty,
 * without discarding the good ones. For a load, the overlay's file beats the base folder's, and a
 * variable beats both.
 */
#include "platform/ads/AdUnits.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Environment.h"
#include "platform/scene/Registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

platform::MapEnvironment Env(std::map<std::string, std::string> vars) {
    return platform::MapEnvironment(std::move(vars));
}

TEST(AdUnits, ParsedFromTheConfigurationText) {
    std::vector<std::string> warnings;
    const auto ids = platform::ParseAdUnitIds(
        R"({"banner": "b-1", "interstitial": "i-1", "rewarded": "r-1"})", warnings);
    EXPECT_EQ(ids.banner, "b-1");
    EXPECT_EQ(ids.interstitial, "i-1");
    EXPECT_EQ(ids.rewarded, "r-1");
    EXPECT_TRUE(warnings.empty());

    const auto partial = platform::ParseAdUnitIds(R"({"banner": 7, "rewarded": "r"})", warnings);
    EXPECT_EQ(partial.banner, "");
    EXPECT_EQ(partial.interstitial, "");
    EXPECT_EQ(partial.rewarded, "r");
    // One for the banner, a number instead of a string, and one for the absent interstitial.
    EXPECT_EQ(warnings.size(), 2u);

    // Drops the two warnings from above, so the count below belongs to the broken text alone.
    warnings.clear();
    platform::ParseAdUnitIds("{ not json", warnings);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(AdUnits, EnvironmentOverridesTheFileOfTheFirstAssetFolder) {
    const fs::path root =
        fs::path(FIVELANES_TEST_SCRATCH) / ("adunits-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "overlay" / "config");
    fs::create_directories(root / "base" / "config");
    std::ofstream(root / "overlay" / "config" / "ads.json")
        << R"({"banner": "o-b", "interstitial": "o-i", "rewarded": "o-r"})";
    std::ofstream(root / "base" / "config" / "ads.json")
        << R"({"banner": "b-b", "interstitial": "b-i", "rewarded": "b-r"})";

    platform::Registry registry;
    platform::AssetLibrary assets(registry);
    assets.AddFolder(root / "base");
    // Added after the base folder, yet its file is the one expected below.
    assets.AddOverlay(root / "overlay");
    std::vector<std::string> warnings;
    auto ids = platform::LoadAdUnitIds(assets, Env({}), warnings);
    EXPECT_EQ(ids.banner, "o-b");
    EXPECT_EQ(ids.rewarded, "o-r");

    // Covers the three cases at once: a set variable replaces the file's id, an absent one leaves
    // it, and an empty one blanks it instead of falling back to "o-r".
    ids = platform::LoadAdUnitIds(
        assets, Env({{"FIVELANES_AD_UNIT_BANNER", "env-b"}, {"FIVELANES_AD_UNIT_REWARDED", ""}}),
        warnings);
    EXPECT_EQ(ids.banner, "env-b");
    EXPECT_EQ(ids.interstitial, "o-i");
    EXPECT_EQ(ids.rewarded, "");
    EXPECT_TRUE(warnings.empty());
    fs::remove_all(root);
}

} // namespace
