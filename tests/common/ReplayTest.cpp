#include "frontend/common/Replay.h"
#include "frontend/common/GameSession.h"
#include "frontend/headless/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <optional>
#include <string>
#include <vector>

namespace {

using frontend::Replay;

frontend::BootOptions GameAssets() {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    boot.seed = 11;
    return boot;
}

void Swipe(platform::Engine& engine, float dy) {
    engine.SetTouches({{platform::TouchPhase::Began, {640, 360}}});
    engine.Frame(1.0 / 60);
    engine.SetTouches({{platform::TouchPhase::Ended, {640, 360 + dy}}});
    engine.Frame(1.0 / 60);
}

// Plays Level1 with a few swipes and uneven frame times until the character is gone,
// recording it; the menu afterwards is not part of the run.
Replay RecordRun(int maxFrames = 3000) {
    frontend::GameSession session(GameAssets());
    platform::Engine& engine = session.engine();
    engine.store().SetInt("MoneyGold", 7);
    // The volumes the menu set before the run: the engine keeps them across scenes.
    engine.mixer().SetFloat("volumeMusic", -12.5f);
    std::optional<Replay> run;
    frontend::ReplayRecorder recorder(engine, [&run](const Replay& r) { run = r; });
    EXPECT_TRUE(engine.LoadSceneNow("Level1"));
    for (int i = 0; i < maxFrames && engine.FindWithTag("Player"); ++i) {
        if (i % 97 == 10) Swipe(engine, i % 2 ? 40.0f : -40.0f);
        engine.Frame(i % 5 == 0 ? 1.0 / 50 : 1.0 / 60);
    }
    engine.Frame(1.0 / 60); // the recorder sees the character gone
    recorder.Finish();      // or the run is cut short, as when the game quits
    EXPECT_TRUE(run.has_value());
    return run.value_or(Replay{});
}

// Every frame's time, repeats spelled out.
std::vector<double> FrameTimes(const Replay& r) {
    std::vector<double> out;
    for (const auto& f : r.frames)
        out.insert(out.end(), 1 + f.repeat, f.dt);
    return out;
}

// Every run of one session of play, recorded as the front ends keep them.
std::vector<Replay> RecordSession(const std::filesystem::path& script) {
    frontend::GameSession session(GameAssets());
    std::vector<Replay> runs;
    frontend::ReplayRecorder recorder(session.engine(),
                                      [&runs](const Replay& r) { runs.push_back(r); });
    headless::ScenarioRunner runner(session.engine());
    EXPECT_TRUE(runner.RunFile(script)) << runner.error();
    recorder.Finish();
    return runs;
}

// A restart from the death screen, the automatic restart, home then play from the menu
// after a purchase, a revive through the rewarded ad: each later run starts from what
// the earlier ones left (the ads' handles, the store, the generator), and each plays
// back to its recorded state through its file.
TEST(Replay, EveryRunOfASessionPlaysBack) {
    const auto runs = RecordSession(std::filesystem::path(FIVELANES_TEST_DIR) / ".." / "wasm" /
                                    "session_runs.scenario");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].ads.next, 1u);
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_GT(runs[i].ads.next, runs[i - 1].ads.next) << "run " << i + 1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Replay read;
        std::string error;
        ASSERT_TRUE(frontend::ParseReplay(frontend::WriteReplay(runs[i]), read, error)) << error;
        EXPECT_EQ(read, runs[i]);
        frontend::GameSession fresh(GameAssets());
        const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), read);
        EXPECT_TRUE(result.matches) << "run " << i + 1 << ": " << result.message;
        EXPECT_EQ(result.frames, runs[i].FrameCount()) << "run " << i + 1;
    }
}

// The starting lines are the file's own claim: changed, the file says so, and no level
// is blamed. A file of version 1 (no start line, no ads) still reads and plays.
TEST(Replay, ChangedStartingLinesAreNamedAndOldFilesStillPlay) {
    const Replay run = RecordRun(300);
    const std::string text = frontend::WriteReplay(run);
    const auto lineOf = [&](const std::string& word) {
        const std::size_t at = text.find("\n" + word + " ") + 1;
        return text.substr(at, text.find('\n', at) - at);
    };
    const std::string random = lineOf("random");
    const std::string store = lineOf("store");
    const std::string network = lineOf("network");
    const struct {
        const char* name;
        std::string from, to;
    } changes[] = {
        {"random", random, random.substr(0, random.size() - 1) + "9"},
        {"store", store, "store {\"ints\":{\"MoneyGold\":8},\"floats\":{}}"},
        // A run without world boards said to have had them.
        {"host", network, network + "\nhost boards"},
    };
    for (const auto& c : changes) {
        std::string changed = text;
        changed.replace(changed.find(c.from), c.from.size(), c.to);
        Replay read;
        std::string error;
        ASSERT_TRUE(frontend::ParseReplay(changed, read, error)) << c.name << ": " << error;
        frontend::GameSession fresh(GameAssets());
        const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), read);
        EXPECT_FALSE(result.matches) << c.name;
        EXPECT_NE(result.message.find("does not match its own start state"), std::string::npos)
            << c.name << ": " << result.message;
    }

    std::string old = text;
    old.replace(old.find("fivelanes-replay 2"), 18, "fivelanes-replay 1");
    const std::string start = lineOf("start") + "\n";
    old.erase(old.find(start), start.size());
    Replay read;
    std::string error;
    ASSERT_TRUE(frontend::ParseReplay(old, read, error)) << error;
    EXPECT_FALSE(read.startHash);
    frontend::GameSession fresh(GameAssets());
    const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), read);
    EXPECT_TRUE(result.matches) << result.message;
}

TEST(Replay, ARecordedRunPlaysBackToTheSameStateThroughItsFile) {
    const Replay run = RecordRun();
    EXPECT_EQ(run.scene, "Level1");
    EXPECT_EQ(run.ints.at("MoneyGold"), 7);
    ASSERT_GT(run.FrameCount(), 120u);
    EXPECT_FALSE(run.trail.empty());

    const std::string text = frontend::WriteReplay(run);
    Replay read;
    std::string error;
    ASSERT_TRUE(frontend::ParseReplay(text, read, error)) << error;
    EXPECT_EQ(frontend::WriteReplay(read), text);

    frontend::GameSession fresh(GameAssets());
    const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), read);
    EXPECT_TRUE(result.matches) << result.message;
    EXPECT_EQ(result.frames, run.FrameCount());
    EXPECT_EQ(result.message, "replay matches");
}

// The window watches each frame as it is played, and may stop the replay short.
TEST(Replay, EachFrameSeesTheFileFramesInOrderAndMayStopIt) {
    const Replay run = RecordRun(400);
    std::vector<double> seen;
    frontend::GameSession all(GameAssets());
    const auto whole = frontend::PlayReplay(all.engine(), run, [&](const frontend::ReplayFrame& f) {
        seen.push_back(f.dt);
        return true;
    });
    EXPECT_TRUE(whole.matches) << whole.message;
    EXPECT_EQ(seen, FrameTimes(run));

    frontend::GameSession some(GameAssets());
    std::size_t frames = 0;
    const auto cut = frontend::PlayReplay(
        some.engine(), run, [&](const frontend::ReplayFrame&) { return ++frames < 150; });
    EXPECT_FALSE(cut.matches);
    EXPECT_TRUE(cut.stopped);
    EXPECT_EQ(cut.frames, 150u);
    EXPECT_NE(cut.message.find("stopped after frame 150 of " + std::to_string(run.FrameCount()) +
                               ": the state was the recorded one up to frame 120"),
              std::string::npos)
        << cut.message;
}

TEST(Replay, ADifferentInputIsCaughtAtTheFirstHashAfterIt) {
    Replay run = RecordRun();
    // End the first swipe where it began: the character stays in its lane.
    for (auto& f : run.frames)
        if (!f.touches.empty() && f.touches[0].phase == platform::TouchPhase::Ended) {
            f.touches[0].position.y = 360.0f;
            break;
        }
    frontend::GameSession fresh(GameAssets());
    const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), run);
    EXPECT_FALSE(result.matches);
    EXPECT_EQ(result.frames, Replay::kTrailEvery);
    EXPECT_NE(result.message.find("after frame 60"), std::string::npos) << result.message;
}

// A field that moves nothing on screen differs only in the full hash of the last frame.
TEST(Replay, ADifferenceOnlyInAFieldIsCaughtAtTheEnd) {
    Replay run = RecordRun(400); // the character is still there at the end
    // The character keeps where the last swipe ended, which no later swipe replaces.
    for (auto f = run.frames.rbegin(); f != run.frames.rend(); ++f)
        if (!f->touches.empty() && f->touches[0].phase == platform::TouchPhase::Ended) {
            f->touches[0].position.x += 1.0f;
            break;
        }
    frontend::GameSession fresh(GameAssets());
    const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), run);
    EXPECT_FALSE(result.matches);
    EXPECT_EQ(result.frames, run.FrameCount());
    EXPECT_NE(result.message.find("after the last frame"), std::string::npos) << result.message;
}

TEST(Replay, DamagedAndForeignFilesAreClearErrors) {
    const std::string head = "fivelanes-replay 1\nscene Level1\nrandom 1 3 0\n"
                             "store {\"ints\":{},\"floats\":{}}\n";
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "empty file"},
        {"foreign", "PK\x03\x04 zip\n", "line 1: not a Five Lanes replay"},
        {"newer version", "fivelanes-replay 3\n", "replay version 3 is not supported"},
        // What a file claims costs no more than the file: frames that no hash checks are
        // not played, and numbers a float cannot hold are refused where they stand.
        {"frames without a hash", head + "d 0.02\nf 99999999\nend 99999999 0000000000000000\n",
         "line 6: more than 60 frames without a hash (h) after frame 0"},
        {"frames without a hash after one", head + "d 0.02\nf 60\nh 60 0000000000000000\nf 61\n",
         "line 8: more than 60 frames"},
        {"touch beyond a float", head + "t began 1e308 2\n", "line 5: t needs a phase"},
        {"slider beyond a float", head + "s -1e39 Panel/Volume\n", "line 5: s needs a value"},
        {"timescale beyond a float", head + "timescale 1e300\n", "line 5: timescale needs"},
        {"store float beyond a float",
         "fivelanes-replay 2\nstore {\"ints\":{},\"floats\":{\"VolumeMusic\":1e308}}\n",
         "store float VolumeMusic is beyond the range of a float"},
        {"bad ads", head + "ads kept 0 banner loaded unit\n", "line 5: ads kept needs a handle"},
        {"bad start", head + "start 12\n", "line 5: start needs a 16-digit hash"},
        {"cut short", head + "d 0.0166\nf 10\n", "no end line"},
        {"frames before a frame time", head + "f 3\nend 3 0000000000000000\n",
         "line 5: frames before any frame time"},
        {"end at the wrong frame", head + "d 0.02\nf 3\nend 4 0000000000000000\n",
         "line 7: end names frame 4 after 3 frames"},
        {"short hash", head + "d 0.02\nf 3\nend 3 12ab\n", "16-digit hash"},
        {"input with no frame", head + "d 0.02\nf 3\nt began 1 2\nend 3 0000000000000000\n",
         "input with no frame after it"},
        {"bad touch", head + "d 0.02\nt pressed 1 2\n", "line 6: t needs a phase"},
        {"bad store", "fivelanes-replay 1\nstore {\"ints\":{\"a\":1.5},\"floats\":{}}\n",
         "store int a is not a 32-bit whole number"},
        {"no scene",
         "fivelanes-replay 1\nrandom 1 3 0\nstore {\"ints\":{},\"floats\":{}}\n"
         "d 0.02\nf 1\nend 1 0000000000000000\n",
         "starting state is incomplete"},
        {"bad mixer", head + "mixer volumeMusic loud\n", "line 5: mixer needs a parameter"},
        {"bad host", head + "host quit\n", "line 5: host needs: boards"},
        {"text after the end", head + "d 0.02\nf 1\nend 1 0000000000000000\nf 1\n",
         "text after the end line"},
    };
    for (const auto& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(frontend::ParseReplay(c.text, r, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// A replay kept from before the game's data changed is told apart from a run that went
// another way: its level no longer starts as it did.
TEST(Replay, ALevelThatStartsOtherwiseIsNamedBeforeTheFirstFrame) {
    const Replay run = RecordRun(200);
    ASSERT_FALSE(run.trail.empty());
    EXPECT_EQ(run.trail.front().first, 0u);

    namespace fs = std::filesystem;
    const fs::path overlay = fs::path(FIVELANES_TEST_SCRATCH) / "replay-other-data";
    fs::create_directories(overlay / "scenes");
    std::ifstream in(fs::path(FIVELANES_ASSETS_DIR) / "scenes" / "Level1.json");
    std::stringstream level;
    level << in.rdbuf();
    std::string text = level.str();
    const std::string camera = "\"position\":[0,-0.1,-10]";
    ASSERT_NE(text.find(camera), std::string::npos);
    text.replace(text.find(camera), camera.size(), "\"position\":[0,0.4,-10]");
    std::ofstream(overlay / "scenes" / "Level1.json") << text;

    frontend::BootOptions other = GameAssets();
    other.assets.push_back(overlay);
    frontend::GameSession fresh(other);
    const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), run);
    EXPECT_FALSE(result.matches);
    EXPECT_EQ(result.frames, 0u);
    EXPECT_NE(result.message.find("before its first frame: its level Level1 starts otherwise"),
              std::string::npos)
        << result.message;
}

TEST(Replay, AReplayOfAnotherGameSaysItsSceneDoesNotLoad) {
    Replay r;
    r.scene = "NoSuchLevel";
    frontend::GameSession fresh(GameAssets());
    const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), r);
    EXPECT_FALSE(result.matches);
    EXPECT_NE(result.message.find("NoSuchLevel does not load"), std::string::npos)
        << result.message;
}

// A run that sees the network come and go: the game shows it (the no-connection flag,
// kept in the store), the replay records each change with the frame that first saw it,
// and plays back to the recorded state. Left out, the changes make another run, which
// the check catches. Both ways a network can change: the host switches it between
// frames, and a link whose answer turns whenever it is asked (a frame sees one network
// throughout, the one the replay records for it).
TEST(Replay, ARunThatSeesTheNetworkChangeRecordsItAndPlaysBack) {
    struct Case {
        const char* name;
        bool flakyProbe;
    };
    for (const Case c : {Case{"switched between frames", false}, Case{"a flaky link", true}}) {
        SCOPED_TRACE(c.name);
        frontend::BootOptions boot = GameAssets();
        boot.assets = {std::filesystem::path(FIVELANES_TEST_DIR) / "fixtures"};
        frontend::GameSession session(boot);
        platform::Engine& engine = session.engine();
        int asked = 0;
        if (c.flakyProbe)
            // Down for seven questions, up for seven, and so on.
            engine.network().SetProbe([&asked] {
                return ++asked / 7 % 2 ? platform::Reachability::None
                                       : platform::Reachability::LocalNetwork;
            });
        std::optional<Replay> run;
        frontend::ReplayRecorder recorder(engine, [&run](const Replay& r) { run = r; });
        ASSERT_TRUE(engine.LoadSceneNow("NetworkRun"));
        std::vector<std::int32_t> shown; // the flag each frame left
        for (int i = 0; i < 150; ++i) {
            if (!c.flakyProbe && i == 30)
                engine.network().SetOverride(platform::Reachability::None);
            if (!c.flakyProbe && i == 75)
                engine.network().SetOverride(platform::Reachability::Carrier);
            if (!c.flakyProbe && i == 100)
                engine.network().SetOverride(platform::Reachability::None);
            engine.Frame(1.0 / 60);
            shown.push_back(engine.store().GetInt("CheckWifi"));
        }
        recorder.Finish();
        ASSERT_TRUE(run.has_value());
        if (c.flakyProbe) {
            // One question as the scene was built, then one a frame, its answer the
            // frame's throughout.
            EXPECT_EQ(asked, 1 + 150);
            for (int k = 1; k <= 150; ++k)
                EXPECT_EQ(shown[static_cast<std::size_t>(k - 1)], (k + 1) / 7 % 2) << "frame " << k;
        } else {
            EXPECT_EQ(shown[29], 0);
            EXPECT_EQ(shown[30], 1);
            EXPECT_EQ(shown[99], 0);
            EXPECT_EQ(shown[149], 1);
        }

        const std::string text = frontend::WriteReplay(*run);
        EXPECT_NE(text.find("\nn none\n"), std::string::npos);
        Replay read;
        std::string error;
        ASSERT_TRUE(frontend::ParseReplay(text, read, error)) << error;
        frontend::GameSession fresh(boot);
        const frontend::ReplayResult result = frontend::PlayReplay(fresh.engine(), read);
        EXPECT_TRUE(result.matches) << result.message;
        EXPECT_EQ(result.frames, 150u);

        // Without its network lines the file is another run, and the check says so.
        for (auto& f : read.frames)
            f.network.reset();
        frontend::GameSession other(boot);
        EXPECT_FALSE(frontend::PlayReplay(other.engine(), read).matches);
    }
}

} // namespace

// A run-length line names any number of frames in a few bytes: a reader bounds how many
// it holds before making them.
TEST(Replay, MoreFramesThanTheReaderAllowsAreRefusedBeforeTheyAreMade) {
    const std::string head = "fivelanes-replay 1\nscene Level1\nrandom 1 3 0\n"
                             "store {\"ints\":{},\"floats\":{}}\nd 0.02\n";
    const struct {
        std::string frames;
        std::uint64_t maxFrames;
        bool ok;
    } cases[] = {
        {"f 10\nend 10 0000000000000000\n", 10, true},
        {"f 4\nt began 1 2\nf 6\nend 10 0000000000000000\n", 10, true},
        {"f 4\nt began 1 2\nf 7\nend 11 0000000000000000\n", 10, false},
        {"f 18446744073709551615\nend 1 0000000000000000\n", frontend::kReplayMaxFrames, false},
    };
    for (const auto& c : cases) {
        Replay r;
        std::string error;
        EXPECT_EQ(frontend::ParseReplay(head + c.frames, r, error, c.maxFrames), c.ok)
            << c.frames << error;
        if (!c.ok) {
            EXPECT_NE(error.find("too many frames"), std::string::npos) << error;
        }
    }
}
