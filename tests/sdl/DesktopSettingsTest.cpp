// desktop.json: what a player's edits and a damaged file do.

#include "frontend/sdl/DesktopSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using desktop::Action;
using desktop::DesktopSettings;

class DesktopSettingsTest : public ::testing::Test {
  protected:
    DesktopSettingsTest() {
        dir = fs::temp_directory_path() /
              ("fivelanes-desktop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    ~DesktopSettingsTest() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    void WriteFile(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "desktop.json") << text;
    }
    DesktopSettings Load() {
        return desktop::LoadDesktopSettings(
            dir, [this](const std::string& w) { warnings.push_back(w); });
    }
    fs::path dir;
    std::vector<std::string> warnings;
};

TEST_F(DesktopSettingsTest, WhatIsSavedIsWhatLoadsWithNoTempFileLeft) {
    DesktopSettings s;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.fullscreen = true;
    s.integerScale = true;
    s.palette = "deuteranopia";
    s.mute = true;
    s.binding(Action::SwipeUp).keys = {"I"};
    s.binding(Action::Back).pad = {};
    ASSERT_TRUE(desktop::SaveDesktopSettings(dir, s, [](const std::string&) {}));
    const DesktopSettings back = Load();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(desktop::DesktopSettingsJson(back), desktop::DesktopSettingsJson(s));
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"desktop.json"});
}

TEST_F(DesktopSettingsTest, AMissingFileGivesTheDefaultsSilently) {
    const DesktopSettings s = Load();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(desktop::DesktopSettingsJson(s), desktop::DesktopSettingsJson(DesktopSettings{}));
}

TEST_F(DesktopSettingsTest, ABadFileGivesTheDefaultsWithOneWarning) {
    const char* kBad[] = {
        "not json at all",
        "[1, 2]",
        R"({"format": 2})",
        R"({"window": [800, 600]})",
        R"({"format": 1, "fullscreen": "yes"})",
        R"({"format": 1, "window": [800]})",
        R"({"format": 1, "window": ["800", 600]})",
        R"({"format": 1, "bindings": {"swipeUp": {"keys": "Up"}}})",
        R"({"format": 1, "bindings": {"swipeUp": {"keys": [""]}}})",
        R"({"format": 1, "palette": 3})",
    };
    for (const char* text : kBad) {
        WriteFile(text);
        warnings.clear();
        const DesktopSettings s = Load();
        EXPECT_EQ(warnings.size(), 1u) << text;
        if (!warnings.empty()) {
            EXPECT_THAT(warnings[0], ::testing::HasSubstr("desktop.json")) << text;
        }
        EXPECT_EQ(desktop::DesktopSettingsJson(s), desktop::DesktopSettingsJson(DesktopSettings{}))
            << text;
    }
}

TEST_F(DesktopSettingsTest, OutOfRangeSizesComeBackIntoRangeAndUnknownActionsKeepTheirKeys) {
    WriteFile(R"({"format": 1, "window": [10, 99999999],
                 "bindings": {"swipeDown": {"keys": ["K"]}, "somethingNew": {"keys": ["X"]}}})");
    const DesktopSettings s = Load();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(s.windowWidth, 320);
    EXPECT_EQ(s.windowHeight, 16384);
    EXPECT_EQ(s.binding(Action::SwipeDown).keys, std::vector<std::string>{"K"});
    EXPECT_EQ(s.binding(Action::SwipeUp).keys, (std::vector<std::string>{"Up", "W"}));
}

TEST_F(DesktopSettingsTest, AnUnwritableFolderWarnsAndLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    WriteFile(R"({"format": 1, "mute": true})");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> w;
    EXPECT_FALSE(desktop::SaveDesktopSettings(dir, DesktopSettings{},
                                              [&](const std::string& s) { w.push_back(s); }));
    EXPECT_EQ(w.size(), 1u);
    EXPECT_TRUE(Load().mute);
}

} // namespace
