/*
 * Checks a settings store that keeps ints and floats by key in settings.json, using real files in
 * a temporary folder. The fixture opens stores there with a fake clock and gathers their warnings,
 * so a test can plant a file, open a store, move time on and inspect the folder. Values reach the
 * disk through Save, or through Tick once a second has passed, and a second store or the raw JSON
 * shows what was written. The tests of killed and competing processes fork children that save
 * numbered generations of values, and the parent checks that the file holds one whole generation.
 */
#include "platform/store/SettingsStore.h"

#include "os/posix/PosixStoreFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes in place, cutting off old content, and closes the file on return, so a store opened next
// sees the whole text. The folder must exist already; a failure to open is not reported.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The folder's entries by name, sorted, joined by blanks.
std::string Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& name : names)
        all += (all.empty() ? "" : " ") + name;
    return all;
}

// With position 0, rfind can match at the start of the name alone, which makes it a prefix test;
// what follows the prefix is left open.
std::vector<fs::path> CorruptCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

// Keys with a number: "Score" + std::to_string(i) trips a false GCC 12 overflow warning.
std::string Numbered(const char* prefix, int n) {
    std::string key = prefix;
    key += std::to_string(n);
    return key;
}

// Compares the bytes because == is too lenient: -0.0f equals 0.0f by value but differs in its sign
// bit.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Gives each test a folder of its own, a list that gathers warnings and a clock that stands still
// until Wait moves it. Stores opened here call back into the fixture, so they must not outlive the
// test.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "fivelanes-store-XXXXXX";
        // mkdtemp creates the folder and replaces the X's inside the string itself, which is why
        // dir_ is taken from pattern afterwards. If it fails, ASSERT ends SetUp and the test body
        // does not run.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.json";
        backup_ = dir_ / "settings.json.bak";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A store on the folder whose autosave clock is `now_`.
    SettingsStore Opened() { return OpenedOn(dir_); }
    SettingsStore OpenedOn(const fs::path& folder) {
        // The callbacks capture the fixture and not the local store, so they stay valid when the
        // store is returned by value.
        SettingsStore store([this](const std::string& line) { warnings_.push_back(line); });
        // Set before Open, so that the autosave interval is counted in fake time from the opening
        // on.
        store.SetClock([this] { return now_; });
        store.Open(std::make_unique<platform::PosixStoreFiles>(folder));
        return store;
    }
    // Lets the store's clock run on.
    void Wait(double seconds) { now_ += seconds; }
    std::string AllWarnings() const {
        std::string all;
        for (const auto& w : warnings_)
            all += w + "\n";
        return all;
    }

    fs::path dir_;
    fs::path file_;
    fs::path backup_;
    std::vector<std::string> warnings_;
    // In seconds. Tests move it by steps such as 0.25 and 0.5, which a double adds exactly, so a
    // limit of one second is met without rounding error.
    double now_ = 1000.0;
};

TEST_F(SettingsStoreTest, MissingAndWrongTypeReadsYieldTheDefault) {
    SettingsStore store = Opened();
    store.SetInt("Coins", 7);
    store.SetFloat("Volume", -15.0f);

    EXPECT_EQ(store.GetInt("Nothing"), 0);
    EXPECT_EQ(store.GetInt("Nothing", 42), 42);
    EXPECT_EQ(store.GetFloat("Nothing"), 0.0f);
    EXPECT_EQ(store.GetFloat("Nothing", 2.5f), 2.5f);
    // The key exists but holds a float, so an int read gives the default instead of converting
    // -15.
    EXPECT_EQ(store.GetInt("Volume", 3), 3);
    EXPECT_EQ(store.GetFloat("Coins", 1.5f), 1.5f);
    EXPECT_EQ(store.GetInt("Coins", 99), 7);
    EXPECT_EQ(store.GetFloat("Volume", 99.0f), -15.0f);

    // A key holds one value: writing the other type replaces it.
    store.SetFloat("Coins", 0.5f);
    EXPECT_EQ(store.GetInt("Coins", -1), -1);
    EXPECT_EQ(store.GetFloat("Coins"), 0.5f);
    store.SetInt("Coins", 9);
    EXPECT_EQ(store.GetFloat("Coins", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("Coins"), 9);
    EXPECT_TRUE(store.HasKey("Coins"));

    store.DeleteKey("Coins");
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_TRUE(warnings_.empty()) << AllWarnings();
}

TEST_F(SettingsStoreTest, ValuesSurviveTheFileExactly) {
    // Values that easily lose bits: negative zero, the largest and the smallest normal numbers,
    // 1e-45f as the smallest subnormal, a third, which has no finite decimal form, and 16777217,
    // which is 2^24 + 1 and already rounds to 16777216 as a float.
    std::vector<float> floats = {0.1f,    -15.0f, -0.0f,       FLT_MAX,    -FLT_MAX,
                                 FLT_MIN, 1e-45f, 1.0f / 3.0f, 16777217.0f};
    std::mt19937 rng(1234);
    while (floats.size() < 3000) {
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Random bits can also spell infinity or NaN, which JSON numbers cannot express, so those
        // are drawn again. The fixed seed gives the same list on each run.
        if (std::isfinite(f)) floats.push_back(f);
    }
    {
        SettingsStore store = Opened();
        store.SetInt("Max", std::numeric_limits<std::int32_t>::max());
        store.SetInt("Min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("Quote \" and \\ and \n", 5);
        store.SetInt("", 6);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store.SetFloat(Numbered("F", static_cast<int>(i)), floats[i]);
        store.Save();
        EXPECT_FALSE(store.dirty());
    }
    const nlohmann::json root = nlohmann::json::parse(ReadText(file_));
    EXPECT_EQ(root.at("format"), 1);
    EXPECT_TRUE(root.at("ints").is_object());
    EXPECT_TRUE(root.at("floats").is_object());
    EXPECT_EQ(root.at("floats").at("F0").dump(), "0.1"); // shortest text, not 0.100000001...

    SettingsStore again = Opened();
    EXPECT_EQ(again.GetInt("Max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(again.GetInt("Min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again.GetInt("Quote \" and \\ and \n"), 5);
    EXPECT_EQ(again.GetInt("", -1), 6);
    // The default 12345.0f exposes a key that went missing, and ASSERT stops at the first mismatch
    // instead of reporting thousands.
    for (std::size_t i = 0; i < floats.size(); ++i)
        ASSERT_TRUE(
            SameBits(again.GetFloat(Numbered("F", static_cast<int>(i)), 12345.0f), floats[i]))
            << floats[i];
    EXPECT_TRUE(warnings_.empty()) << AllWarnings();
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheStoreAndTheFileKeepsTheOldOneAsBackup) {
    SettingsStore store = Opened();
    store.SetInt("MoneyGold", 100);
    store.SetFloat("VolumeMusic", -15.0f);
    store.Save();
    store.DeleteAll();
    EXPECT_EQ(store.GetInt("MoneyGold", -1), -1);
    EXPECT_EQ(store.GetFloat("VolumeMusic", 1.0f), 1.0f);
    // The first save wrote the 100; this one leaves that content in the backup and puts the empty
    // store in the file.
    store.Save();

    EXPECT_EQ(nlohmann::json::parse(ReadText(file_)),
              nlohmann::json::parse(R"({"format":1,"ints":{},"floats":{}})"));
    const nlohmann::json old = nlohmann::json::parse(ReadText(backup_));
    EXPECT_EQ(old.at("ints").at("MoneyGold"), 100);
    // The emptied file is valid, so loading stops there and the gold in the backup does not come
    // back.
    EXPECT_FALSE(Opened().HasKey("MoneyGold"));
}

TEST_F(SettingsStoreTest, AutosaveWritesAtMostOnceASecond) {
    SettingsStore store = Opened();
    Wait(5.0);
    store.Tick();
    EXPECT_FALSE(fs::exists(file_)) << "nothing changed, nothing to write";

    store.SetInt("A", 1);
    store.Tick(); // a second had passed since opening: written at once
    // Opened() builds a second store from the folder, so this reads what reached the disk and not
    // the first store's memory.
    EXPECT_EQ(Opened().GetInt("A"), 1);

    store.SetInt("A", 2);
    // The last write was at 1005. Ticks at 1005.5 and 1005.75 come too early, so the file still
    // says 1; the one at 1006 is exactly a second later and writes the 2.
    Wait(0.5);
    store.Tick();
    Wait(0.25);
    store.Tick();
    EXPECT_EQ(Opened().GetInt("A"), 1);
    Wait(0.25);
    store.Tick();
    EXPECT_EQ(Opened().GetInt("A"), 2);

    store.SetInt("A", 3);
    store.Save(); // an explicit flush does not wait
    EXPECT_EQ(Opened().GetInt("A"), 3);

    // Rewriting what is already stored changes nothing and writes nothing.
    fs::remove(file_);
    // With the file removed, a needless write would bring it back, and the last check would see
    // it.
    store.SetInt("A", 3);
    Wait(10.0);
    store.Tick();
    store.Save();
    EXPECT_FALSE(fs::exists(file_));
}

// Each damaged file is moved aside untouched and the backup takes its place.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndTheBackupRead) {
    // Besides cut-off text and roots that are not objects, the list has a number too large for a
    // double (1e400), bytes that are not UTF-8, and text after the closing brace. The explicit
    // length 23 is 12 characters, the NUL and 10 more; without it the string would end at the NUL.
    const std::vector<std::string> damaged = {
        "",
        "garbage",
        R"({"format":1,"ints":{"MoneyGold":)",
        "[1, 2, 3]",
        "\"just a string\"",
        "null",
        R"({"format":1,"ints":{"A":1e400}})",
        "{\"format\":1,\"ints\":{\"\xff\xfe\":1}}",
        std::string("{\"format\":1,\0\"ints\":{}}", 23),
        R"({"format":1,"ints":{}} trailing)",
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        WriteText(file_, content);
        WriteText(backup_, R"({"format":1,"ints":{"MoneyGold":95},"floats":{"VolumeMusic":-15}})");

        SettingsStore store = Opened();
        EXPECT_EQ(store.GetInt("MoneyGold"), 95);
        EXPECT_EQ(store.GetFloat("VolumeMusic"), -15.0f);
        const std::vector<fs::path> aside = CorruptCopies(dir_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), content);
        EXPECT_FALSE(fs::exists(file_));
        const std::string all = AllWarnings();
        EXPECT_NE(all.find(aside[0].string()), std::string::npos) << all;
        EXPECT_NE(all.find("backup"), std::string::npos) << all;

        // The next write makes a good file again and leaves the good backup alone.
        Wait(1.0);
        store.Tick();
        EXPECT_EQ(Opened().GetInt("MoneyGold"), 95);
        EXPECT_EQ(nlohmann::json::parse(ReadText(backup_)).at("ints").at("MoneyGold"), 95);
    }
}

TEST_F(SettingsStoreTest, DamagedFileWithoutUsableBackupStartsEmpty) {
    // Runs once with no backup and once with one that is just as unreadable. Both must end in an
    // empty store with one file set aside, and saving must work again afterwards.
    for (const bool haveBackup : {false, true}) {
        SCOPED_TRACE(haveBackup);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        WriteText(file_, "{{{");
        if (haveBackup) WriteText(backup_, "also broken");

        SettingsStore store = Opened();
        EXPECT_TRUE(store.ints().empty());
        EXPECT_TRUE(store.floats().empty());
        EXPECT_EQ(CorruptCopies(dir_).size(), 1u);
        EXPECT_NE(AllWarnings().find("empty"), std::string::npos) << AllWarnings();
        store.SetInt("A", 1);
        store.Save();
        EXPECT_EQ(Opened().GetInt("A"), 1);
    }
}

TEST_F(SettingsStoreTest, MissingFileFallsBackToItsBackup) {
    WriteText(backup_, R"({"format":1,"ints":{"ShoweFirst":1},"floats":{}})");
    SettingsStore store = Opened();
    EXPECT_EQ(store.GetInt("ShoweFirst"), 1);
    // The values load, but the lost main file is still reported, where an intact pair of files
    // logs nothing.
    EXPECT_EQ(warnings_.size(), 2u) << AllWarnings();
}

// A file edited by hand keeps every entry that makes sense; each bad one is skipped.
TEST_F(SettingsStoreTest, BadEntriesAreSkippedAndTheRestKept) {
    // Ints must be written as integers from -2147483648 to 2147483647, so 2147483648 is one too
    // many, and 3.0 is refused for its form though its value is whole. Floats may be written as
    // integers, such as -15, but must fit a float: 1e39 lies beyond its largest value, about
    // 3.4e38, although a double could hold it.
    WriteText(file_, R"({"format": 1,
        "ints": {"Good": -2147483648, "Top": 2147483647, "Half": 3.5, "Whole": 3.0,
                 "Big": 2147483648, "Small": -2147483649, "Huge": 1e30, "Huger": 123456789012345678901234567890,
                 "Text": "12", "Flag": true, "Nil": null, "List": [1], "Obj": {"a": 1}, "Both": 4},
        "floats": {"Volume": -15, "Fine": 0.25, "Wide": 1e39, "Wider": -3.5e38, "Str": "x",
                   "Both": 1.5, "Nil": null, "BigInt": 18446744073709551615},
        "extra": "ignored"})");
    SettingsStore store = Opened();
    EXPECT_EQ(store.GetInt("Good"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("Top"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("Both"), 4);
    // The name Both stands in the two sections. A key holds one value, so the int is kept and the
    // float entry is refused.
    EXPECT_EQ(store.GetFloat("Both", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("Volume"), -15.0f);
    EXPECT_EQ(store.GetFloat("Fine"), 0.25f);
    EXPECT_EQ(store.GetFloat("BigInt"), 18446744073709551615.0f);
    for (const char* skipped : {"Half", "Whole", "Big", "Small", "Huge", "Huger", "Text", "Flag",
                                "Nil", "List", "Obj", "Wide", "Wider", "Str"})
        EXPECT_FALSE(store.HasKey(skipped)) << skipped;
    EXPECT_EQ(store.ints().size(), 3u);
    EXPECT_EQ(store.floats().size(), 3u);
    // Five named, the rest counted: a junk file cannot flood the log.
    EXPECT_EQ(warnings_.size(), 6u) << AllWarnings();
    // Sixteen entries are refused, 11 of the 14 ints and 5 of the 8 floats. Five get a line each,
    // which leaves 11 for the closing line.
    EXPECT_NE(warnings_.back().find("11 more"), std::string::npos) << AllWarnings();
    EXPECT_TRUE(CorruptCopies(dir_).empty());
}

std::vector<fs::path> NewerCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("settings.json.newer-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

// A file of a newer format, or one with values this build cannot use, is read for what
// fits; before the first save replaces it (and a second one its backup), a copy is kept
// aside whole, with one warning. A downgrade loses nothing.
TEST_F(SettingsStoreTest, ANewerOrPartlyUnusableFileIsKeptAsideBeforeItIsFirstOverwritten) {
    // Each text holds something a plain rewrite would drop: an unknown section, a fraction among
    // the ints, a string among the floats, a section that is a list, or a format given as text.
    const std::vector<std::string> lossy = {
        R"({"format": 2, "ints": {"MoneyGold": 5}, "floats": {}, "lists": {"Owned": [1, 2]}})",
        R"({"format": 1, "ints": {"MoneyGold": 5, "Ratio": 0.5}, "floats": {}})",
        R"({"format": 1, "ints": {"MoneyGold": 5}, "floats": {"Name": "Ada"}})",
        R"({"format": 1, "ints": {"MoneyGold": 5}, "floats": [1]})",
        R"({"format": "2.0", "ints": {"MoneyGold": 5}})",
    };
    for (const std::string& content : lossy) {
        SCOPED_TRACE(content);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteText(file_, content);
        SettingsStore store = Opened();
        EXPECT_EQ(store.GetInt("MoneyGold"), 5);
        EXPECT_TRUE(NewerCopies(dir_).empty()); // nothing happens until a save
        // Drops the lines about loading, so the one counted below comes from saving.
        warnings_.clear();
        for (int i = 1; i <= 3; ++i) {
            // Saves 6, 7 and 8. After the first save the original content is the backup; the
            // second save replaces that too, so from then on the copy set aside is what preserves
            // it.
            store.SetInt("MoneyGold", 5 + i);
            store.Save();
        }
        const std::vector<fs::path> kept = NewerCopies(dir_);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(kept[0]), content);
        ASSERT_EQ(warnings_.size(), 1u) << AllWarnings();
        EXPECT_NE(warnings_[0].find(kept[0].string()), std::string::npos) << AllWarnings();
        EXPECT_EQ(Opened().GetInt("MoneyGold"), 8);
    }
    // A file this build reads whole is never copied.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The format is absent, which the load accepts. Rewriting loses none of the values, so no copy
    // is due.
    WriteText(file_, R"({"ints": {"MoneyGold": 5}, "floats": {"Volume": -3}})");
    SettingsStore store = Opened();
    store.SetInt("MoneyGold", 6);
    store.Save();
    EXPECT_TRUE(NewerCopies(dir_).empty());
}

TEST_F(SettingsStoreTest, OddShapesOfAnObjectAreRead) {
    // The field ints is how many int entries load, and warnings is the exact number of lines. The
    // case {} shows that absent sections pass silently, since its one line is about the format.
    const struct {
        const char* content;
        int ints;
        std::size_t warnings;
    } cases[] = {
        {R"({})", 0, 1},                                      // no format
        {R"({"format":2,"ints":{"A":1}})", 1, 1},             // unknown format
        {R"({"format":"1","ints":{"A":1}})", 1, 1},           //
        {R"({"format":1,"ints":[1,2],"floats":{}})", 0, 1},   // section not an object
        {R"({"format":1,"ints":{"A":1},"floats":7})", 1, 1},  //
        {R"({"format":1,"ints":{"A":1,"A":2}})", 1, 0},       // duplicate: the last wins
        {R"({"format":1,"ints":{"A":1},"floats":{}})", 1, 0}, // missing nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        warnings_.clear();
        WriteText(file_, c.content);
        SettingsStore store = Opened();
        EXPECT_EQ(store.ints().size(), static_cast<std::size_t>(c.ints));
        EXPECT_EQ(warnings_.size(), c.warnings) << AllWarnings();
        EXPECT_TRUE(CorruptCopies(dir_).empty());
    }
}

TEST_F(SettingsStoreTest, NoFileContentCrashesTheLoad) {
    // Deep nesting, in and out of an entry.
    std::string deep = R"({"format":1,"ints":{"Deep":)" + std::string(100000, '[') +
                       std::string(100000, ']') + "}}";
    // A parser that recurses once per bracket could run out of stack at 100000 levels. Here the
    // brackets are closed again and the object is well formed; the next text leaves them open.
    WriteText(file_, deep);
    EXPECT_TRUE(Opened().ints().empty());
    WriteText(file_, std::string(100000, '['));
    EXPECT_TRUE(Opened().ints().empty());

    // Random damage to a good file: each load either reads it or moves it aside.
    const std::string good =
        R"({"format":1,"ints":{"MoneyGold":100,"Score1":5},"floats":{"VolumeMusic":-15.0}})";
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        // Copies set aside in earlier rounds would hide whether this round's file was moved.
        for (const fs::path& old : CorruptCopies(dir_))
            fs::remove(old);
        std::string text = good;
        // One to four bytes are overwritten with random values, which may include NUL or invalid
        // UTF-8; two edits may hit the same place.
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e)
            text[rng() % text.size()] = static_cast<char>(rng() % 256);
        WriteText(file_, text);
        SettingsStore store = Opened();
        // Exactly one of the two must hold: the file is still in place, or a corrupt copy exists.
        // Both together would mean it was copied but not moved, and neither would mean it was
        // lost.
        EXPECT_NE(fs::exists(file_), !CorruptCopies(dir_).empty()) << text;
    }
}

TEST_F(SettingsStoreTest, UnwritableFolderRunsOnMemoryWithOneWarning) {
    // A plain file where the folder should be stops even root from writing.
    WriteText(dir_ / "blocker", "");
    SettingsStore store = OpenedOn(dir_ / "blocker" / "fivelanes");

    store.SetInt("MoneyGold", 12);
    store.Save();
    // Saves in both ways, with the autosave interval well past each time, and ends at 13 + 4 = 17.
    // The repeated failures must not add a second warning.
    for (int i = 0; i < 5; ++i) {
        store.SetInt("MoneyGold", 13 + i);
        Wait(1.5);
        store.Tick();
        store.Save();
    }
    EXPECT_EQ(store.GetInt("MoneyGold"), 17);
    EXPECT_TRUE(store.dirty());
    ASSERT_EQ(warnings_.size(), 1u) << AllWarnings();
    EXPECT_NE(warnings_[0].find("memory"), std::string::npos) << warnings_[0];
}

TEST_F(SettingsStoreTest, WithoutAFolderTheStoreLivesInMemory) {
    SettingsStore store([this](const std::string& line) { warnings_.push_back(line); });
    // Passing no file access means living in memory by choice, so unlike an unwritable folder it
    // logs nothing.
    store.Open(nullptr);
    store.SetInt("A", 1);
    store.Save();
    store.Tick();
    EXPECT_EQ(store.GetInt("A"), 1);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(warnings_.empty());
}

TEST(DefaultDataFolderTest, FollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because the pointers from getenv may not survive the setenv calls below.
    // nullopt keeps a variable that is unset apart from one that is set but empty.
    const std::optional<std::string> savedXdg =
        oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome =
        oldHome ? std::optional<std::string>(oldHome) : std::nullopt;

    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(platform::DefaultDataFolder(), fs::path("/data/fivelanes"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // must be ignored
    EXPECT_EQ(platform::DefaultDataFolder(), fs::path("/home/player/.local/share/fivelanes"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::DefaultDataFolder(), fs::path("/home/player/.local/share/fivelanes"));

    // This needs no else: the variable was unset just above, which is already right if it was
    // unset before the test.
    if (savedXdg) ::setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
    if (savedHome)
        ::setenv("HOME", savedHome->c_str(), 1);
    else
        ::unsetenv("HOME");
}

// Generation g writes a set of values that all depend on g, so a torn or mixed file shows.
void FillGeneration(SettingsStore& store, int g) {
    // For g = 3, Key2 is 302 and Float2 is 3.5. The ints of two generations do not overlap, as i
    // stays below 100, and quarters are exact in a float at these sizes, so the values can be
    // compared exactly when read back.
    store.SetInt("Generation", g);
    for (int i = 0; i < 60; ++i) {
        store.SetInt(Numbered("Key", i), g * 100 + i);
        store.SetFloat(Numbered("Float", i), static_cast<float>(g) + 0.25f * i);
    }
}

// The generation the text holds, or -1 unless it holds one whole generation.
int GenerationIn(const std::string& text) {
    // The false asks for a discarded value instead of an exception on bad JSON. The object check
    // must come before value(), which throws on other types.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || root.value("format", 0) != 1) return -1;
    const nlohmann::json& ints = root.at("ints");
    const nlohmann::json& floats = root.at("floats");
    // 61 is Generation plus the 60 keys. Exact counts also turn away a file with extra entries
    // from another writer.
    if (!ints.contains("Generation") || ints.size() != 61 || floats.size() != 60) return -1;
    const int g = ints.at("Generation").get<int>();
    for (int i = 0; i < 60; ++i) {
        if (ints.at(Numbered("Key", i)) != g * 100 + i) return -1;
        if (floats.at(Numbered("Float", i)).get<float>() != static_cast<float>(g) + 0.25f * i)
            return -1;
    }
    return g;
}

int GenerationOf(const fs::path& path) {
    return GenerationIn(ReadText(path));
}

TEST_F(SettingsStoreTest, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    {
        SettingsStore first = Opened();
        FillGeneration(first, 0);
        // Generation 0 is saved and the store closed before the first fork, so the first child
        // finds a whole file and a folder no other store has open.
        first.Save();
    }
    std::mt19937 rng(2024);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore store([](const std::string&) {});
            store.Open(std::make_unique<platform::PosixStoreFiles>(dir_));
            // The child goes on from the generation on disk, so the numbers keep rising from round
            // to round. The loop has no exit of its own; the parent's kill ends it.
            for (int g = store.GetInt("Generation") + 1;; ++g) {
                FillGeneration(store, g);
                store.Save();
            }
        }
        // The last round gives a slow machine time to finish at least one save.
        ::usleep(static_cast<useconds_t>(round == 39 ? 100000 : rng() % 15000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone and its files are closed, so no save is under way
        // while the folder is inspected, and the store opened below does not find another copy at
        // work.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const int now = GenerationOf(file_);
        // A save cut short by the kill may be lost, which leaves the same generation as last time,
        // but the number must not go back. A torn file gives -1 and fails here too, since last
        // starts at 0.
        ASSERT_GE(now, last) << "round " << round << ":\n" << ReadText(file_);
        last = now;
        // An early kill may come before there is a backup. Once there is one, it must be whole as
        // well and no newer than the file.
        if (fs::exists(backup_)) {
            const int before = GenerationOf(backup_);
            ASSERT_GE(before, 0) << ReadText(backup_);
            ASSERT_LE(before, now);
        }
        warnings_.clear();
        EXPECT_EQ(Opened().GetInt("Generation"), now);
        // Even right after a kill the main file must load by itself; falling back to the backup
        // would show up as warnings.
        EXPECT_TRUE(warnings_.empty()) << AllWarnings();
    }
    EXPECT_GT(last, 0) << "the child never finished a save";
    // A kill mid-save leaves a temporary file; the next copy alone on the folder clears it.
    EXPECT_EQ(Listing(dir_), "settings.json settings.json.bak");
}

// Links planted under the names temporary files used to have, and in place of the
// backup, never make a save write outside the folder.
TEST_F(SettingsStoreTest, SavesNeverWriteThroughPlantedLinks) {
    const fs::path outside = dir_.string() + "-outside";
    fs::create_directories(outside);
    const std::vector<std::string> planted = {"settings.json.tmp", "settings.json.bak.tmp",
                                              "settings.json.bak"};
    // The file starts at 0 and the saves below write 1, 2 and 3, so the file must end with 3 and
    // the backup with 2.
    WriteText(file_, R"({"format":1,"ints":{"MoneyGold":0},"floats":{}})");
    for (const std::string& name : planted) {
        WriteText(outside / name, "precious " + name);
        fs::create_symlink(outside / name, dir_ / name);
    }
    {
        SettingsStore store = Opened();
        for (int i = 1; i <= 3; ++i) {
            store.SetInt("MoneyGold", i);
            store.Save();
        }
    }
    for (const std::string& name : planted)
        EXPECT_EQ(ReadText(outside / name), "precious " + name) << name;
    EXPECT_EQ(Opened().GetInt("MoneyGold"), 3);
    EXPECT_EQ(nlohmann::json::parse(ReadText(backup_)).at("ints").at("MoneyGold"), 2);
    // A real file has to take the place of the link at the backup's name; writing through the link
    // would have changed the text outside.
    EXPECT_FALSE(fs::is_symlink(backup_));
    EXPECT_TRUE(warnings_.empty()) << AllWarnings();
    fs::remove_all(outside);
}

// A second copy of the game on the same folder is told once; both keep saving, and a
// reader never sees a torn, mixed or empty file.
TEST_F(SettingsStoreTest, TwoCopiesOnOneFolderNeverTearTheFile) {
    {
        SettingsStore first = Opened();
        EXPECT_TRUE(warnings_.empty()) << AllWarnings();
        // The first store is still open, so this one must report it, while the first had the
        // folder to itself and logged nothing.
        SettingsStore second = Opened();
        ASSERT_EQ(warnings_.size(), 1u) << AllWarnings();
        EXPECT_NE(warnings_[0].find("another copy"), std::string::npos) << warnings_[0];
        for (int i = 0; i < 5; ++i) {
            first.SetInt("A", i);
            first.Save();
            // The saves alternate, so from the second round on each store replaces a file the
            // other has just written. Neither may log a failure or repeat the notice.
            second.SetInt("B", i);
            second.Save();
        }
        EXPECT_EQ(warnings_.size(), 1u) << AllWarnings();
        EXPECT_FALSE(first.dirty());
        EXPECT_FALSE(second.dirty());
    }

    {
        SettingsStore seed = Opened();
        // Removes the A and B left by the block above, since GenerationIn accepts exactly 61 ints.
        seed.DeleteAll();
        FillGeneration(seed, 0);
        seed.Save();
    }
    // Two processes save as fast as they can while this one reads.
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            SettingsStore store([&failures](const std::string& line) {
                // The notice about another copy is expected here, so it is left out of the count.
                if (line.find("another copy") == std::string::npos) ++failures;
            });
            store.Open(std::make_unique<platform::PosixStoreFiles>(dir_));
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
            // The copies start at 1 and 2 and step by 2, so one writes odd generations and the
            // other even ones. A file mixed from both could not agree with its own Generation.
            for (int g = 1 + copy; std::chrono::steady_clock::now() < end; g += 2) {
                FillGeneration(store, g);
                store.Save();
            }
            ::_exit(failures == 0 && !store.dirty() ? 0 : 1);
        }
        children.push_back(child);
    }
    int reads = 0;
    for (;;) {
        int status = 0;
        // The children are polled before the file is read, so the last read happens after both
        // have ended and sees the final state.
        bool running = false;
        for (const pid_t child : children)
            running = running || ::waitpid(child, &status, WNOHANG) == 0;
        const std::string text = ReadText(file_);
        ++reads;
        // The number is not compared with the previous read: the copies race, so it may go down,
        // and what matters is that the file is whole.
        ASSERT_GE(GenerationIn(text), 0) << "read " << reads << ":\n" << text;
        if (!running) break;
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(Listing(dir_), "settings.json settings.json.bak");
}

// A file that is there but cannot be read whole is not damaged: it stays where it is,
// untouched, and the game goes on in memory with one warning, never saving over it.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsKeptAndNeverOverwritten) {
    const std::string good = R"({"format":1,"ints":{"MoneyGold":500},"floats":{}})";
    const std::string oldBackup = R"({"format":1,"ints":{"MoneyGold":40},"floats":{}})";
    // The three obstacles are a folder in the file's place, a file one byte over the size limit,
    // and a file without read permission.
    enum class Way { Folder, TooLarge, NoPermission };
    for (const Way way : {Way::Folder, Way::TooLarge, Way::NoPermission}) {
        SCOPED_TRACE(static_cast<int>(way));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        WriteText(backup_, oldBackup);
        if (way == Way::Folder) {
            fs::create_directories(file_);
        } else {
            WriteText(file_, good);
            if (way == Way::TooLarge)
                fs::resize_file(file_, SettingsStore::kMaxFileBytes + 1); // sparse: costs nothing
            else
                fs::permissions(file_, fs::perms::none);
        }
        // Opening the file shows whether permissions bind this user. Where they do not, the case
        // would prove nothing, so the permissions are put back and it is skipped.
        if (way == Way::NoPermission && std::ifstream(file_).is_open()) {
            fs::permissions(file_, fs::perms::owner_all);
            continue; // root reads everything
        }
        const auto sizeBefore = way == Way::Folder ? 0 : fs::file_size(file_);
        {
            SettingsStore store = Opened();
            ASSERT_EQ(warnings_.size(), 1u) << AllWarnings();
            EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
            EXPECT_NE(warnings_[0].find("memory"), std::string::npos) << warnings_[0];
            // What the backup holds is shown meanwhile; nothing is written.
            EXPECT_EQ(store.GetInt("MoneyGold"), 40);
            store.SetInt("MoneyGold", 41);
            store.Save();
            Wait(5.0);
            store.Tick();
            EXPECT_EQ(store.GetInt("MoneyGold"), 41);
            EXPECT_EQ(warnings_.size(), 1u) << AllWarnings();
        }
        // Checked after the store is gone, so a write made while closing it would show as well.
        EXPECT_TRUE(CorruptCopies(dir_).empty());
        EXPECT_EQ(ReadText(backup_), oldBackup);
        if (way == Way::Folder) {
            EXPECT_TRUE(fs::is_directory(file_));
        } else {
            EXPECT_EQ(fs::file_size(file_), sizeBefore);
            // Read permission has to return before the content can be compared; the size could be
            // had without it.
            fs::permissions(file_, fs::perms::owner_all);
            if (way == Way::NoPermission) {
                EXPECT_EQ(ReadText(file_), good);
            }
        }
    }
}

} // namespace
