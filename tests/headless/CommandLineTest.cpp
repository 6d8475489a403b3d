// The fivelanes executable as a user or CI meets it: options, exit statuses, messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A status of -1 stays for a run that did not end by exiting. Real exit statuses are 0 to 255, so
// no expected one matches it by chance.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they were written. A file that cannot be opened reads as an empty
// string, not as an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works in a folder named after itself, so tests do not meet in each other's files. The
// folder is emptied before the test, not after it: a settings.json left by an earlier run cannot
// make a store test pass, and the last run's files stay for a look.
class CommandLineTest : public ::testing::Test {
  protected:
    CommandLineTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = fs::path(FIVELANES_TEST_SCRATCH) / "cli" / info->name();
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }

    // Runs the executable through the shell and waits for it. `args` goes in as it is, so the
    // shell splits it at spaces and a caller quotes any path that may hold one. Both output files
    // are overwritten by the next call, which is why their text is copied into the result.
    Result Fivelanes(const std::string& args) {
        const fs::path out = scratch / "stdout.txt";
        const fs::path err = scratch / "stderr.txt";
        // The game's own folders are this test's: a run without --data-dir never reads or
        // writes the user's store, settings or pictures, nor meets another copy of the game.
        const fs::path home = scratch / "home";
        fs::create_directories(home);
        const std::string env = "env HOME='" + home.string() + "' XDG_DATA_HOME='" +
                                (home / "data").string() + "' XDG_CONFIG_HOME='" +
                                (home / "config").string() + "' XDG_PICTURES_DIR='" +
                                (home / "pictures").string() + "' ";
        // Standard input is empty, so a run that tried to read it would get end of file instead of
        // waiting on a terminal.
        const std::string command = env + "'" + FIVELANES_EXE + "' " + args + " >'" + out.string() +
                                    "' 2>'" + err.string() + "' </dev/null";
        // std::system gives a wait status, not the exit status: on Linux an exit with 2 comes back
        // as 512, and WEXITSTATUS turns it into 2 again.
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // `name` may hold folders, which are made first. The stream is a temporary, closed at the end
    // of its statement, so the text is on disk before a run looks for it.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path p = scratch / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // The single quotes are for the shell, so that a folder with spaces stays one argument.
    std::string Fixtures() const { return std::string("'") + FIVELANES_TEST_DIR "/fixtures'"; }

    fs::path scratch;
};

// Except where the script itself is missing or wrong, a case has a valid script and one mistake,
// so only that mistake can cause the refusal. The last seed is 2 to the power 64, one more than an
// unsigned 64-bit number holds.
TEST_F(CommandLineTest, UsageErrorsGetOneLineAndStatusTwo) {
    const std::string script = Write("ok.scenario", "frames 1\n").string();
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--headless", "--headless needs a SCRIPT"},
        {"--headless /nonexistent/missing.scenario",
         "no such script file: /nonexistent/missing.scenario"},
        {"--headless " + scratch.string(), "no such script file"}, // a folder is no script
        {"--headless --seed abc " + script, "--seed"},
        {"--headless --seed -1 " + script, "--seed"},
        {"--headless --seed 18446744073709551616 " + script, "--seed"},
        {"--headless --assets /nonexistent/assets " + script, "/nonexistent/assets"},
        {"--headless " + script + " extra.scenario", "extra.scenario"},
    };
    for (const Case& c : cases) {
        const Result r = Fivelanes(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_THAT(r.err, StartsWith("fivelanes: ")) << c.args;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args;
        // The first line break must be the last character, so the message is one line. Empty text
        // would pass here, as npos equals 0 - 1, but the prefix check above already fails on it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": " << r.err;
    }
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const Result version = Fivelanes("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr(std::string("fivelanes ") + FIVELANES_VERSION));

    const Result help = Fivelanes("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--headless", "--data-dir", "--seed", "--assets", "--offline", "SCRIPT"})
        EXPECT_THAT(help.out, HasSubstr(option));
}

// A script that fails exits with 1, apart from the 2 of a usage error. The whole of stderr is
// compared: the script's path as given, the line number and the actual value, with nothing before
// or after.
TEST_F(CommandLineTest, ScriptFailuresNameTheLineAndExitNonZero) {
    const fs::path good = Write("good.scenario", "load Start\nframes 2\nexpect frame == 2\n");
    const Result ok = Fivelanes("--headless --assets " + Fixtures() + " " + good.string());
    EXPECT_EQ(ok.status, 0) << ok.err;

    const fs::path bad = Write("bad.scenario", "load Start\nframes 2\nexpect frame == 3\n");
    const Result failed = Fivelanes("--headless --assets " + Fixtures() + " " + bad.string());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, bad.string() + ":3: expect frame == 3: actual 2\n");
}

TEST_F(CommandLineTest, StoreLivesInTheDataFolderAndIsSavedAtTheEnd) {
    const fs::path script = Write("store.scenario", "store int MoneyGold 42\n");
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    const Result r = Fivelanes("--headless --data-dir '" + data.string() + "' --assets " +
                               Fixtures() + " " + script.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // The last argument turns exceptions off, so text that is no JSON gives a discarded value
    // instead of a throw from the parser.
    const auto saved = nlohmann::json::parse(Slurp(data / "settings.json"), nullptr, false);
    EXPECT_EQ(saved["ints"]["MoneyGold"], 42) << saved.dump();

    // The next run reads it back.
    const fs::path check = Write("check.scenario", "expect store.ints.MoneyGold == 42\n");
    const Result again = Fivelanes("--headless --data-dir '" + data.string() + "' --assets " +
                                   Fixtures() + " " + check.string());
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(CommandLineTest, AssetFoldersAreLookedUpInTheOrderGiven) {
    // An overlay whose build starts with the fixtures' second scene.
    const fs::path overlay =
        Write("overlay/build.json", R"({"scenes": ["Second", "Start"]})").parent_path();
    const fs::path second = Write("second.scenario", "frames 1\nexpect scene == Second\n");
    const Result first = Fivelanes("--headless --assets '" + overlay.string() + "' --assets " +
                                   Fixtures() + " " + second.string());
    EXPECT_EQ(first.status, 0) << first.err;

    // With the fixtures first, their own build order counts and the overlay's, which starts with
    // Second, does not. Neither script loads a scene, so the one they see is the build's first.
    const fs::path start = Write("start.scenario", "frames 1\nexpect scene == Start\n");
    const Result later = Fivelanes("--headless --assets " + Fixtures() + " --assets '" +
                                   overlay.string() + "' " + start.string());
    EXPECT_EQ(later.status, 0) << later.err;
}

} // namespace
