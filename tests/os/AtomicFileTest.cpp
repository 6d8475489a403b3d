#include "os/posix/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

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

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "fivelanes-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        outside_ = dir_.string() + "-outside";
        fs::create_directories(outside_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        fs::remove_all(outside_);
    }

    // Runs `write` in a child whose files may grow to `limit` bytes only, as on a disk
    // that fills up: the write fails with EFBIG where a full disk gives ENOSPC. The child's
    // exit code is the error's emptiness: 0 when `write` reported a failure.
    static int WithFileSizeLimit(rlim_t limit, const std::function<std::string()>& write) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            ::_exit(write().empty() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }

    fs::path dir_;
    fs::path outside_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
    const fs::path file = dir_ / "sub" / "folder" / "notes.txt";
    EXPECT_EQ(platform::WriteFileAtomically(file, "first"), "");
    EXPECT_EQ(platform::WriteFileAtomically(file, "second, longer"), "");
    EXPECT_EQ(ReadText(file), "second, longer");
    EXPECT_EQ(Listing(file.parent_path()), "notes.txt");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

// A link at the file's own name is replaced by the new file; what it pointed to, outside
// the folder, is never written.
TEST_F(AtomicFileTest, NeverWritesThroughALink) {
    WriteText(outside_ / "precious", "precious");
    fs::create_symlink(outside_ / "precious", dir_ / "last.replay");
    EXPECT_EQ(platform::WriteFileAtomically(dir_ / "last.replay", "new"), "");
    EXPECT_EQ(ReadText(outside_ / "precious"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir_ / "last.replay"));
    EXPECT_EQ(ReadText(dir_ / "last.replay"), "new");
}

TEST_F(AtomicFileTest, AFullDiskIsReportedAndTheOldFileStays) {
    const fs::path file = dir_ / "report.html";
    WriteText(file, "old report");
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(WithFileSizeLimit(4096, [&] { return platform::WriteFileAtomically(file, big); }), 0);
    EXPECT_EQ(ReadText(file), "old report");
    EXPECT_EQ(Listing(dir_), "report.html");
}

TEST_F(AtomicFileTest, BadNamesAndMissingFoldersAreErrorsThatNameTheFile) {
    for (const fs::path& file : {dir_ / "", dir_ / "..", fs::path(dir_.string() + "/")}) {
        const std::string error = platform::WriteFileAtomically(file, "x");
        EXPECT_NE(error, "") << file;
    }
    // A folder that cannot be made: a file stands in its way.
    WriteText(dir_ / "plain", "a file");
    const std::string error = platform::WriteFileAtomically(dir_ / "plain" / "x.png", "x");
    EXPECT_NE(error.find((dir_ / "plain" / "x.png").string()), std::string::npos) << error;
}

// A set replaced as one: every file is written before any is renamed, so a failure while
// writing changes none of them, and the file named last is renamed last.
TEST_F(AtomicFileTest, ASetIsWrittenWholeOrNotAtAll) {
    platform::AtomicFolder folder;
    ASSERT_EQ(folder.Open(dir_, false), "");
    EXPECT_EQ(folder.ReplaceSet({{"runs.csv", "old csv"}, {"report.html", "old report"}}), "");

    const std::string big(1 << 20, 'x');
    EXPECT_EQ(WithFileSizeLimit(
                  65536,
                  [&] {
                      return folder.ReplaceSet({{"runs.csv", "new csv"}, {"report.html", big}});
                  }),
              0);
    EXPECT_EQ(ReadText(dir_ / "runs.csv"), "old csv");
    EXPECT_EQ(ReadText(dir_ / "report.html"), "old report");
    EXPECT_EQ(Listing(dir_), "report.html runs.csv");

    // The page fails to go in place (a folder holds its name): the files before it are
    // new, the page is the old one's absence, and no temporary file is left.
    fs::remove(dir_ / "report.html");
    fs::create_directories(dir_ / "report.html" / "inside");
    EXPECT_NE(folder.ReplaceSet({{"runs.csv", "new csv"}, {"report.html", "new"}}), "");
    EXPECT_EQ(ReadText(dir_ / "runs.csv"), "new csv");
    EXPECT_EQ(Listing(dir_), "report.html runs.csv");
}

TEST(AtomicTempNameTest, OnlyTheWritersOwnTemporaryNamesMatch) {
    EXPECT_TRUE(platform::IsAtomicTempName("settings.json.tmp-fivelanes-abcdefABCD12"));
    for (const char* name : {".tmp-fivelanes-abcdefABCD12", "settings.json.tmp-fivelanes-abc",
                             "settings.json.tmp-fivelanes-abcdefABCD12x", "settings.json",
                             "settings.json.tmp-fivelanes-abcdef-BCD12"})
        EXPECT_FALSE(platform::IsAtomicTempName(name)) << name;
}

} // namespace
