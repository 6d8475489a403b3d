// Scenario scripts that need more than one engine, or that count over the whole run:
// each Run() builds a fresh engine the way the app does (the whole game registered, the
// menu fixtures in front of the built-in assets, the store in a data folder) and runs a
// script on it, so two Runs on one folder are two launches of the game.

#include "frontend/headless/ScenarioRunner.h"
#include "game/Game.h"
#include "os/posix/PosixStoreFiles.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MenuRuns : public ::testing::Test {
  protected:
    MenuRuns()
        : dataDir_(fs::path(FIVELANES_TEST_SCRATCH) /
                   ("runs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
    }
    ~MenuRuns() override { fs::remove_all(dataDir_); }

    // One launch: runs `script` and keeps the engine for a look afterwards; without
    // `fixtures`, on the game's own scenes alone.
    platform::Engine& Run(const std::string& script, bool fixtures = true) {
        engine_.reset();
        registry_ = std::make_unique<platform::Registry>();
        platform::RegisterPlatformComponents(*registry_);
        game::RegisterGameComponents(*registry_);
        engine_ = std::make_unique<platform::Engine>(*registry_);
        engine_->SetLogSink([](const std::string&) {});
        game::InstallGame(*engine_);
        if (fixtures) engine_->assets().AddFolder(FIVELANES_TEST_DIR "/fixtures");
        engine_->assets().AddFolder(FIVELANES_ASSETS_DIR);
        engine_->store().Open(std::make_unique<platform::PosixStoreFiles>(dataDir_));
        headless::ScenarioRunner runner(*engine_);
        std::ostringstream out;
        runner.SetOutput(out);
        EXPECT_TRUE(runner.RunText(script, "script")) << runner.error();
        return *engine_;
    }

    fs::path dataDir_;
    std::unique_ptr<platform::Registry> registry_;
    std::unique_ptr<platform::Engine> engine_;
};

TEST_F(MenuRuns, VolumesSurviveARestartOfTheGame) {
    // The slider move is flushed at once: the launch ends right after it, without the
    // save the app makes on the way out.
    Run("load Sound\n"
        "frames 1\n"
        "call MusicSlider Slider.SetValue -40\n"
        "call SoundsSlider Slider.SetValue -7.5\n");
    platform::Engine& second = Run("load Sound\n"
                                   "frames 1\n"
                                   "expect objects[MusicSlider].components[Slider].fields.value "
                                   "== -40.0\n"
                                   "expect objects[SoundsSlider].components[Slider].fields.value "
                                   "== -7.5\n");
    float music = 0.0f, sounds = 0.0f;
    ASSERT_TRUE(second.mixer().GetFloat("volumeMusic", music));
    ASSERT_TRUE(second.mixer().GetFloat("volumeSounds", sounds));
    EXPECT_EQ(music, -40.0f);
    EXPECT_EQ(sounds, -7.5f);
}

TEST_F(MenuRuns, FirstLaunchVolumesSurviveARestartOfTheGame) {
    Run("load-index 0\nuntil 2.05\nexpect scene == First\n");
    Run("store int ShoweFirst 1\n"
        "load Sound\n"
        "frames 1\n"
        "expect mixer == {\"volumeMusic\": -15.0, \"volumeSounds\": -15.0}\n");
}

// Quitting from the menu saves the store at the end of that frame, so a change made just
// before it survives even though the launch stops there.
TEST_F(MenuRuns, QuitSavesTheStore) {
    Run("load Menu\n"
        "frames 1\n"
        "store int MoneyGold 77\n"
        "click QuitButton\n"
        "expect events[quit] == \"quit\"\n");
    Run("load Menu\nexpect store.ints.MoneyGold == 77\n");
}

// Seven deaths in a row, each with its interstitial loaded at once: the counter runs
// 1, 2, 3, 0, 1, 2, 3, and only the third and the seventh deaths show the interstitial.
TEST_F(MenuRuns, InterstitialShownOnTheThirdAndSeventhDeathOnly) {
    std::string script = "load Level7\n";
    const char* counters[] = {"1", "2", "3", "0", "1", "2", "3"};
    for (const char* c : counters) {
        script += "frames 2\n"
                  "expect store.ints.DeathMenu == " +
                  std::string(c) +
                  "\n"
                  "ad interstitial loaded\n"
                  "frames 5\n"
                  "until 10.0\n"
                  "frames 3\n";
    }
    platform::Engine& engine = Run(script);

    std::vector<int> shownAtDeath;
    std::vector<int> requestsPerDeath;
    int death = 0;
    for (const auto& e : engine.events()) {
        if (e == "ads interstitial create fivelanes-desktop/interstitial") {
            ++death;
            requestsPerDeath.push_back(0);
        }
        if (e == "ads interstitial load") ++requestsPerDeath.back();
        if (e == "ads interstitial show") shownAtDeath.push_back(death);
    }
    EXPECT_EQ(death, 7);
    EXPECT_THAT(requestsPerDeath, ::testing::Each(1));
    EXPECT_THAT(shownAtDeath, ::testing::ElementsAre(3, 7));
}

// The game's own level as a player hears it: the revive's reward sound once per reward,
// every coin at its currency's pitch, and the death sound once per death, as the death
// screen opens (its interstitial request comes once per death too).
TEST_F(MenuRuns, ARealRunSoundsEachRewardCoinAndDeathOnce) {
    platform::Engine& engine = Run("load Level5\n"
                                   "frames 1\n"
                                   "ad rewarded loaded\n"
                                   "click PauseButton\n"
                                   "click PauseScreen/Revive\n"
                                   "ad rewarded reward\n"
                                   "ad rewarded closed\n"
                                   "frames 1\n"
                                   "expect objects[Player].components[PlayerController]"
                                   ".fields.numOfHearts == 4\n"
                                   "frames 3600\n"
                                   "expect store.ints.DeathMenu > 0\n",
                                   false);
    const auto count = [&](const std::string& line) {
        return std::count(engine.events().begin(), engine.events().end(), line);
    };
    const auto deaths = count("ads interstitial create fivelanes-desktop/interstitial");
    EXPECT_GE(deaths, 1);
    EXPECT_EQ(count("audio DeathScreen play death"), deaths);
    EXPECT_EQ(count("audio PauseMenu play ad_reward"), 1);
    // Level 5 pays gold and fish, each with its own pickup sound; the character itself
    // plays no coin sound of its own on top.
    EXPECT_GT(count("audio PickupEffect play coin"), 0);
    EXPECT_GT(count("audio PickupEffectFish play coin_fish"), 0);
    EXPECT_EQ(count("audio Player play coin"), 0);
}

} // namespace
