// What a save promises beyond "the file is there afterwards": its bytes reach the disk
// before the rename puts them under the store's name, the rename itself reaches the disk,
// a save that cannot take its place is reported and retried, and the backup is only ever
// a file that was good. The system calls are watched through the executable's own
// fsync and renameat, which the store's writer binds to in this test program.

#include "platform/store/SettingsStore.h"

#include "os/posix/PosixStoreFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every fsync and renameat of the process while a test watches, as "fsync PATH" and
// "rename FROM TO" (names only: the folder is the test's).
std::vector<std::string>* g_calls = nullptr;

std::string FdPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    return std::filesystem::read_symlink(link, ec).string();
}

} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (g_calls != nullptr) g_calls->push_back("fsync " + FdPath(fd));
    return real(fd);
}

extern "C" int renameat(int fromFd, const char* from, int toFd, const char* to) {
    using Renameat = int (*)(int, const char*, int, const char*);
    static const auto real = reinterpret_cast<Renameat>(::dlsym(RTLD_NEXT, "renameat"));
    if (g_calls != nullptr)
        g_calls->push_back("rename " + FdPath(fromFd) + "/" + from + " " + FdPath(toFd) + "/" + to);
    return real(fromFd, from, toFd, to);
}

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;

class StoreDurabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "fivelanes-durable-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = fs::canonical(pattern);
    }
    void TearDown() override {
        g_calls = nullptr;
        fs::remove_all(dir_);
    }
    SettingsStore Opened() {
        SettingsStore store([this](const std::string& line) { warnings_.push_back(line); });
        store.SetClock([this] { return now_; });
        store.Open(std::make_unique<platform::PosixStoreFiles>(dir_));
        return store;
    }
    static nlohmann::json Saved(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::vector<std::string> warnings_;
    std::vector<std::string> calls_;
    double now_ = 1000.0;
};

TEST_F(StoreDurabilityTest, ASaveSyncsItsFileBeforeTheRenameAndTheFolderAfterIt) {
    SettingsStore store = Opened();
    store.SetInt("MoneyGold", 7);
    g_calls = &calls_;
    store.Save();
    g_calls = nullptr;
    ASSERT_FALSE(store.dirty());

    const std::string target = (dir_ / "settings.json").string();
    // The rename that put the save in place, and the temporary file it came from.
    std::size_t rename = calls_.size();
    std::string temp;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const std::string& c = calls_[i];
        if (c.rfind("rename ", 0) == 0 && c.size() > target.size() &&
            c.compare(c.size() - target.size(), target.size(), target) == 0) {
            rename = i;
            temp = c.substr(7, c.size() - 7 - target.size() - 1);
        }
    }
    ASSERT_LT(rename, calls_.size()) << "no rename onto settings.json";
    bool fileSynced = false;
    for (std::size_t i = 0; i < rename; ++i)
        fileSynced = fileSynced || calls_[i] == "fsync " + temp;
    EXPECT_TRUE(fileSynced) << "the temporary file " << temp << " is not synced before the rename";
    bool folderSynced = false;
    for (std::size_t i = rename + 1; i < calls_.size(); ++i)
        folderSynced = folderSynced || calls_[i] == "fsync " + dir_.string();
    EXPECT_TRUE(folderSynced) << "the folder is not synced after the rename";
}

TEST_F(StoreDurabilityTest, ASaveThatCannotTakeItsPlaceWarnsStaysDirtyAndIsTriedAgain) {
    SettingsStore store = Opened();
    // A folder where the file should be, from after the start: every rename onto it fails.
    fs::create_directories(dir_ / "settings.json" / "in-the-way");
    store.SetInt("MoneyGold", 7);
    store.Save();
    EXPECT_TRUE(store.dirty()) << "a failed save reported as a good one";
    ASSERT_FALSE(warnings_.empty()) << "a failed save said nothing";
    EXPECT_NE(warnings_[0].find("settings.json"), std::string::npos) << warnings_[0];
    // Nothing half-done is left beside it: no temporary file, no backup.
    EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});

    // Once the way is clear, the next save writes what the player had.
    fs::remove_all(dir_ / "settings.json");
    now_ += 2;
    store.Save();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(Saved(dir_ / "settings.json")["ints"]["MoneyGold"], 7);
}

TEST_F(StoreDurabilityTest, TheBackupIsOnlyEverAFileThatWasGood) {
    SettingsStore store = Opened();
    store.SetInt("MoneyGold", 1);
    store.Save();
    // The first save had no good file before it: nothing to back up.
    EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});
    store.SetInt("MoneyGold", 2);
    now_ += 2;
    store.Save();
    ASSERT_TRUE(fs::exists(dir_ / "settings.json.bak"));
    EXPECT_EQ(Saved(dir_ / "settings.json.bak")["ints"]["MoneyGold"], 1)
        << "the backup is the last good file";
}

} // namespace
