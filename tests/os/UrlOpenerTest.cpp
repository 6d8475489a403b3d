/*
 * Runs the address opener against a small script that stands in for the desktop's program and
 * records its arguments, so a test can compare what was started with what was asked for. The tests
 * call Open, then Reap(true), and only then look at the recorded file, because the script runs as
 * a separate process. For a refused address the sign is that no file appears. The last two tests
 * need no script: they check how the program is chosen from variables and how the process's own
 * variables are read.
 */
#include "os/posix/UrlOpener.h"
#include "os/posix/ProcessEnvironment.h"
#include "platform/core/Environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

using platform::UrlOpener;

namespace {

namespace fs = std::filesystem;

// A fake opener that writes down how many arguments it got and each one in brackets.
class UrlOpenerTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's folder;
    // clearing it first removes leftovers of an earlier run with the same id.
    UrlOpenerTest()
        : dir_(fs::path(FIVELANES_TEST_SCRATCH) / ("opener-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fake_ = dir_ / "fake-opener";
        out_ = dir_ / "args.txt";
        // The first printf truncates the file and the loop appends, so it holds only the latest
        // run: one argument X gives "1", then "[X]". The unnamed stream closes at the end of the
        // statement, so the script is complete before it is started.
        std::ofstream(fake_) << "#!/bin/sh\n"
                                "printf '%s\\n' \"$#\" > \"$FAKE_OPENER_OUT\"\n"
                                "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> "
                                "\"$FAKE_OPENER_OUT\"; done\n";
        // A file written through a stream is not executable by itself.
        fs::permissions(fake_, fs::perms::owner_all);
        ::setenv("FAKE_OPENER_OUT", out_.c_str(), 1);
    }
    ~UrlOpenerTest() override {
        ::unsetenv("FAKE_OPENER_OUT");
        fs::remove_all(dir_);
    }

    // Gives an empty string when the script has not run, so a comparison fails instead of
    // throwing.
    std::string Output() const {
        std::ifstream in(out_);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_, fake_, out_;
};

TEST_F(UrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    const fs::path marker = dir_ / "pwned";
    // Were a shell to parse this, the spaces would split it, the count would no longer be 1, or a
    // touch would create the marker.
    const std::string url = "https://example.org/a b?x=1&y=2;touch " + marker.string() +
                            " $(touch " + marker.string() + ") `touch " + marker.string() +
                            "` 'q\" *";
    UrlOpener opener(fake_.string());
    std::string error;
    ASSERT_TRUE(opener.Open(url, error)) << error;
    opener.Reap(true);
    EXPECT_EQ(opener.running(), 0u);
    EXPECT_EQ(Output(), "1\n[" + url + "]\n");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UrlOpenerTest, FindsTheProgramOnThePath) {
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath).c_str(), 1);
    UrlOpener opener("fake-opener");
    std::string error;
    // Asserted only after PATH is restored: a failing ASSERT leaves the test at once and would
    // pass the changed PATH on to later tests.
    const bool opened = opener.Open("https://example.org/", error);
    opener.Reap(true);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Output(), "1\n[https://example.org/]\n");
}

TEST_F(UrlOpenerTest, ReportsAnOpenerThatCannotBeStartedAndRefusesOptionLikeAddresses) {
    UrlOpener missing((dir_ / "no-such-opener").string());
    std::string error;
    EXPECT_FALSE(missing.Open("https://example.org/", error));
    EXPECT_NE(error.find("no-such-opener"), std::string::npos) << error;

    UrlOpener opener(fake_.string());
    EXPECT_FALSE(opener.Open("--help", error));
    EXPECT_FALSE(opener.Open("", error));
    // Waits first, so that a wrongly started script would have written its file before the check.
    opener.Reap(true);
    EXPECT_FALSE(fs::exists(out_));
}

// As on the page: web and mail addresses only. The opener would hand a file, a script or
// a share to whatever program the desktop ties to it.
TEST_F(UrlOpenerTest, OpensOnlyWebAndMailAddresses) {
    UrlOpener opener(fake_.string());
    std::string error;
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "FILE:///etc/passwd", "data:text/html,x",
          "ftp://example.org/", "smb://host/share", "/etc/passwd", "example.org",
          " https://example.org/", "https//example.org", "http", "vscode://x", "https:"}) {
        // Otherwise the message for the previous address would satisfy the check below.
        error.clear();
        EXPECT_FALSE(opener.Open(refused, error)) << refused;
        EXPECT_NE(error, "") << refused;
    }
    opener.Reap(true);
    EXPECT_FALSE(fs::exists(out_));
    for (const char* allowed : {"https://example.org/", "HTTP://example.org/", "mailto:a@b.org"}) {
        ASSERT_TRUE(opener.Open(allowed, error)) << allowed << ": " << error;
        opener.Reap(true);
        EXPECT_EQ(Output(), std::string("1\n[") + allowed + "]\n");
    }
}

TEST(UrlOpenerProgram, ComesFromTheEnvironmentElseXdgOpen) {
    using Vars = std::map<std::string, std::string>;
    using platform::MapEnvironment;
    EXPECT_EQ(UrlOpener::ProgramFromEnvironment(MapEnvironment()), "xdg-open");
    // Set but empty counts as unset here, so the default still applies.
    EXPECT_EQ(UrlOpener::ProgramFromEnvironment(MapEnvironment(Vars{{"FIVELANES_URL_OPENER", ""}})),
              "xdg-open");
    EXPECT_EQ(UrlOpener::ProgramFromEnvironment(
                  MapEnvironment(Vars{{"FIVELANES_URL_OPENER", "/opt/fake"}})),
              "/opt/fake");
}

// The process's variables as they are: unset, set but empty, and set.
TEST(ProcessEnvironment, ReadsTheProcessVariables) {
    const std::string name = "FIVELANES_TEST_ENV_" + std::to_string(::getpid());
    // Built before the variable changes, so the three reads show that Get looks at the process
    // each time and keeps no copy from construction.
    const platform::ProcessEnvironment env;
    ::unsetenv(name.c_str());
    EXPECT_EQ(env.Get(name), std::nullopt);
    ::setenv(name.c_str(), "", 1);
    EXPECT_EQ(env.Get(name), std::optional<std::string>(""));
    ::setenv(name.c_str(), "a b=c", 1);
    EXPECT_EQ(env.Get(name), std::optional<std::string>("a b=c"));
    ::unsetenv(name.c_str());
}

} // namespace
