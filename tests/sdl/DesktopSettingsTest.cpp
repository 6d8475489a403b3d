// desktop.json: what a player's edits and a damaged file do.

#include "frontend/sdl/DesktopSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using desktop::Action;
using desktop::DesktopSettings;

// Each test puts a desktop.json into a folder of its own, or leaves the folder absent, then drives
// the load and save functions on it. Results are judged by the loaded fields, the files left in
// the folder and the warnings heard. Whole settings are compared through their JSON form, so one
// comparison covers whatever the writer puts out. Load only appends to the shared warning list, so
// a test that counts warnings after an earlier load has to clear it first.
class DesktopSettingsTest : public ::testing::Test {
  protected:
    DesktopSettingsTest() {
        // The process id keeps test processes running at once apart, and the test name keeps the
        // tests of one process apart.
        dir = fs::temp_directory_path() /
              ("fivelanes-desktop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only removed, not created: until a test calls WriteFile or saves, there is no folder at
        // all.
        fs::remove_all(dir);
    }
    ~DesktopSettingsTest() override {
        std::error_code ec;
        // The unwritable-folder test takes the write permission away, and without it back the file
        // inside could not be removed. The error code keeps a folder that was never made from
        // throwing out of the destructor.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    void WriteFile(const std::string& text) {
        fs::create_directories(dir);
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before a Load that follows. Opening it also empties the file, so a second call replaces
        // the first text.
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
    // An action with no pad binding at all is part of the round trip too.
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
    // The first text does not parse and the second is not an object. The others are objects with
    // one unusable thing each and nothing else to take over, so plain defaults are the right
    // result for all of them.
    const char* kBad[] = {
        "not json at all",
        "[1, 2]",
        R"({"format": 2})",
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
        // The count above is an EXPECT and does not stop the test, so an empty list must not be
        // indexed.
        if (!warnings.empty()) {
            EXPECT_THAT(warnings[0], ::testing::HasSubstr("desktop.json")) << text;
        }
        EXPECT_EQ(desktop::DesktopSettingsJson(s), desktop::DesktopSettingsJson(DesktopSettings{}))
            << text;
    }
}

// Each setting stands on its own: a wrong value, a newer format or one empty key name
// costs that value or that name, never the player's other settings and bindings.
TEST_F(DesktopSettingsTest, OneBadSettingCostsOnlyItself) {
    // Usable and unusable values are mixed on purpose, down to a single list: of "", "I" and 7
    // only "I" may remain.
    WriteFile(R"({"format": 2, "fullscreen": "yes", "mute": true, "window": [800, 600],
                 "palette": ["x"],
                 "bindings": {"swipeUp": {"keys": ["", "I", 7], "pad": ["a"]},
                              "swipeDown": {"keys": ["K"]}, "back": "Escape",
                              "options": {"keys": [""]}}})");
    const DesktopSettings s = Load();
    // All the faults of one file share a single warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], ::testing::HasSubstr("desktop.json"));
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.mute);
    EXPECT_EQ(s.windowWidth, 800);
    EXPECT_EQ(s.palette, "");
    EXPECT_EQ(s.binding(Action::SwipeUp).keys, std::vector<std::string>{"I"});
    EXPECT_EQ(s.binding(Action::SwipeUp).pad, std::vector<std::string>{"a"});
    EXPECT_EQ(s.binding(Action::SwipeDown).keys, std::vector<std::string>{"K"});
    const DesktopSettings defaults;
    EXPECT_EQ(s.binding(Action::Back).keys, defaults.binding(Action::Back).keys);
    // A list left with no usable name keeps its default rather than unbinding the action.
    EXPECT_EQ(s.binding(Action::Options).keys, defaults.binding(Action::Options).keys);
}

std::vector<fs::path> Entries(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path());
    // Directory order is unspecified. Sorted, "desktop.json" comes before any longer name that
    // begins with it, so the copy is the second entry.
    std::sort(out.begin(), out.end());
    return out;
}

// A file this build cannot use whole is kept aside, whole, before the first save replaces
// it, with one warning; a file it reads whole is simply replaced.
TEST_F(DesktopSettingsTest, AnUnusableFileIsKeptAsideBeforeItIsFirstSavedOver) {
    // The aside field is what follows "desktop.json" in the copy's name, or null where no copy is
    // expected. The third case has a known format and only unfamiliar names, and still has to be
    // kept.
    const struct {
        const char* text;
        const char* aside;
    } cases[] = {
        {R"({"format": 2, "mute": true, "bindings": {"dash": {"keys": ["X"]}}})", ".newer-"},
        {R"({"format": 1, "bindings": {"swipeUp": {"keys": ["", "I"]}}})", ".newer-"},
        {R"({"format": 1, "bindings": {"dash": {"keys": ["X"]}}, "haptics": true})", ".newer-"},
        {"not json", ".corrupt-"},
        {R"({"format": 1, "mute": true})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A copy left by the case before would spoil the file count.
        fs::remove_all(dir);
        WriteFile(c.text);
        DesktopSettings s = Load();
        s.integerScale = true;
        // Drops what the load said, so the count below covers the two saves alone.
        warnings.clear();
        auto warn = [this](const std::string& w) { warnings.push_back(w); };
        ASSERT_TRUE(desktop::SaveDesktopSettings(dir, s, warn));
        // The second save meets the file the first one wrote, which is usable whole: it must add
        // neither another copy nor another warning.
        ASSERT_TRUE(desktop::SaveDesktopSettings(dir, s, warn));
        const std::vector<fs::path> files = Entries(dir);
        if (c.aside == nullptr) {
            EXPECT_TRUE(warnings.empty());
            EXPECT_EQ(files.size(), 1u);
            continue;
        }
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0].filename(), "desktop.json");
        EXPECT_THAT(files[1].filename().string(),
                    ::testing::StartsWith(std::string("desktop.json") + c.aside));
        std::ifstream in(files[1]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], ::testing::HasSubstr(files[1].string()));
        // The flag was set only after loading, so finding it here shows that the new settings
        // replaced the old file.
        EXPECT_TRUE(Load().integerScale);
    }
}

// Whatever the reader takes from a file near its size limit, the writer writes back at a
// size the reader accepts, and it reads back the same with no warning.
TEST_F(DesktopSettingsTest, WhatIsReadIsWrittenWithinWhatTheReaderAccepts) {
    std::string text = R"({"format":1,"palette":"deuteranopia","bindings":{)";
    const char* actions[] = {"swipeUp",       "swipeDown",  "back",      "activate",  "focusNext",
                             "focusPrevious", "focusUp",    "focusDown", "focusLeft", "focusRight",
                             "options",       "fullscreen", "screenshot"};
    // Counts names over all actions, so only the very first action goes without a leading comma.
    std::size_t names = 0;
    for (const char* action : actions) {
        text += std::string(names == 0 ? "" : ",") + "\"" + action + "\":{";
        for (const char* list : {"keys", "pad"}) {
            text += std::string("\"") + list + "\":[";
            for (int i = 0; i < 8; ++i, ++names)
                text += (i == 0 ? "\"" : ",\"") + std::string(5025, 'a' + i) + "\"";
            text += std::string("]") + (list[0] == 'k' ? "," : "");
        }
        text += "}";
    }
    text += "}}";
    // 13 actions with 2 lists of 8 names make 208 names, 1,045,200 characters before punctuation.
    // Spaces fill the text to 1,048,500, just under the limit of 1,048,576. The text must stay
    // shorter than that total, or the unsigned subtraction would wrap.
    text += std::string(1048500 - text.size(), ' ');
    ASSERT_LE(text.size(), 1u << 20);
    WriteFile(text);
    const DesktopSettings first = Load();
    ASSERT_TRUE(desktop::SaveDesktopSettings(dir, first, [](const std::string&) {}));
    EXPECT_LE(fs::file_size(dir / "desktop.json"), 1u << 20);
    warnings.clear();
    const DesktopSettings back = Load();
    // The message is evaluated only on failure, when the list has a first entry.
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_EQ(desktop::DesktopSettingsJson(back), desktop::DesktopSettingsJson(first));

    // Settings made in memory (a rebinding) are written as the reader takes them back.
    DesktopSettings odd;
    // This palette alone is as long as the whole size limit, so it cannot be written out in full.
    odd.palette = std::string(1 << 20, 'p');
    // Lengths run from 0 to 99, so the added names include an empty one, and they follow the
    // default keys already in the list.
    for (int i = 0; i < 100; ++i)
        odd.binding(Action::SwipeUp).keys.push_back(std::string(static_cast<std::size_t>(i), 'k'));
    // Control characters need escaping in JSON, and the byte 0xff never occurs in valid UTF-8.
    odd.binding(Action::Back).keys = {"\x01\x02", "\xff"};
    const std::string json = desktop::DesktopSettingsJson(odd);
    EXPECT_LT(json.size(), 64u << 10);
    ASSERT_TRUE(desktop::SaveDesktopSettings(dir, odd, [](const std::string&) {}));
    warnings.clear();
    const DesktopSettings oddBack = Load();
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    // Whatever the writer cuts or changes, it does once: reading the result and writing it again
    // gives the same text.
    EXPECT_EQ(desktop::DesktopSettingsJson(oddBack), json);
}

TEST_F(DesktopSettingsTest, OutOfRangeSizesComeBackIntoRangeAndUnknownActionsKeepTheirKeys) {
    // Width 10 is raised to 320 and height 99999999 lowered to 16384. Unlike a value of the wrong
    // type, neither brings a warning on loading, nor does the unknown action.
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
    // Without write permission no file can be created or renamed in the folder; read and execute
    // stay so that the old file can still be opened.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> w;
    EXPECT_FALSE(desktop::SaveDesktopSettings(dir, DesktopSettings{},
                                              [&](const std::string& s) { w.push_back(s); }));
    EXPECT_EQ(w.size(), 1u);
    EXPECT_TRUE(Load().mute);
}

} // namespace
