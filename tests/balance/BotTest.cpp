#include "frontend/balance/Bot.h"
#include "frontend/balance/Balance.h"
#include "frontend/balance/Report.h"
#include "frontend/common/GameSession.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

balance::BalanceOptions Options() {
    balance::BalanceOptions o;
    o.builtInAssets = FIVELANES_ASSETS_DIR;
    o.maxSeconds = 90;
    return o;
}

TEST(Bot, AtSkillZeroItStandsStillAndTheRunEnds) {
    auto o = Options();
    o.skill = 0.0;
    const balance::RunResult r = balance::PlayRun(o, 1, 0, 42);
    EXPECT_EQ(r.swipes, 0u);
    EXPECT_FALSE(r.survived);
    EXPECT_GT(r.time, 1.0);
    EXPECT_GT(r.score, 0);
}

// A good player lives long on the first level: most runs pass a minute.
TEST(Bot, AtSkillOneMostRunsOfTheFirstLevelPassAMinute) {
    auto o = Options();
    o.skill = 1.0;
    int pastAMinute = 0;
    for (int run = 0; run < 6; ++run) {
        const balance::RunResult r = balance::PlayRun(o, 1, run, 1000 + run);
        EXPECT_GT(r.swipes, 0u);
        pastAMinute += r.time > 60.0 ? 1 : 0;
    }
    EXPECT_GE(pastAMinute, 4);
}

double MedianTime(const balance::BalanceOptions& o, int level, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(balance::PlayRun(o, level, run, 9000 + run).time);
    std::sort(times.begin(), times.end());
    return (times[(times.size() - 1) / 2] + times[times.size() / 2]) / 2;
}

// A better player lives longer: the median run does not fall as the skill rises, over a
// grid dense where a decision made every few frames once beat against the swipe's frames
// (0.93-0.99 played as 0.65-0.7 did). Played on a Level9 of sparse, quick waves (a copy
// of its scene in the fixture folder), where the reaction and the slips decide how long a
// run lasts; on a level of close waves most runs above a skill of about 0.8 end where no
// dodge gets through, alike at every skill, and the grid would measure only noise there.
TEST(Bot, TheMedianRunDoesNotFallAsTheSkillRises) {
    auto o = Options();
    o.assets = {fs::path(FIVELANES_TEST_DIR) / "fixtures" / "skill-decides"};
    o.maxSeconds = 300; // the best runs are cut off alike
    double last = 0.0, lastSkill = 0.0;
    for (const double skill : {0.3, 0.5, 0.7, 0.85, 0.9, 0.93, 0.96, 0.99}) {
        o.skill = skill;
        const double median = MedianTime(o, 9, 21);
        EXPECT_GE(median, last) << "skill " << skill << " against " << lastSkill;
        last = median;
        lastSkill = skill;
    }
}

// The bot sees what the screen shows: a hazard coming down its lane is dodged a reaction
// time after its front edge comes into the view, not before.
TEST(Bot, ItSeesAHazardOnlyOnceItIsOnScreen) {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    platform::GameObject& camera = engine.CreateObject("Camera");
    camera.SetTag("MainCamera");
    engine.AddComponent<platform::Camera>(camera).size = 1.2f;
    platform::GameObject& player = engine.CreateObject("Player");
    player.SetTag("Player");
    player.SetPosition({-1.5f, 0.0f, 0.0f});
    platform::GameObject& hazard = engine.CreateObject("Rock");
    hazard.SetTag("Enemy");
    const platform::CameraView view = platform::MainCameraView(engine);
    const float edge = view.centre.x + platform::kCanvasWidth * 0.5f / view.pixelsPerUnit();
    constexpr float kSpeed = 3.0f;
    const float start = edge + 4.0f;

    const balance::BotSkill skill = balance::BotSkill::FromLevel(1.0);
    balance::Bot bot(skill, 5);
    double firstSwipe = -1.0;
    for (int frame = 0; frame < 180 && firstSwipe < 0; ++frame) {
        const double t = frame / 60.0;
        hazard.SetPosition({start - kSpeed * static_cast<float>(t), 0.0f, 0.0f});
        bot.BeforeFrame(engine, 1.0 / 60);
        if (bot.swipes() > 0) firstSwipe = t;
        engine.Frame(1.0 / 60);
    }
    ASSERT_GE(firstSwipe, 0.0) << "it never dodged";
    // Its front edge, 0.3 units ahead of its middle, came into view then:
    const double inView = (start - 0.3f - edge) / kSpeed;
    EXPECT_GE(firstSwipe, inView + skill.reaction - 1.0 / 60);
    EXPECT_LT(firstSwipe, inView + skill.reaction + 0.2);
}

// A hazard still most of a second off in its lane is one it has time to dodge later; a
// hazard passing the lane next to it is a hit it is sure to take by crossing now. In the
// bottom lane with both, the bot waits for the passing one to go by and only then moves
// up, well before the far one arrives.
TEST(Bot, ItDoesNotCrossIntoAPassingHazardToDodgeAFarOne) {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    platform::GameObject& camera = engine.CreateObject("Camera");
    camera.SetTag("MainCamera");
    engine.AddComponent<platform::Camera>(camera).size = 1.2f;
    platform::GameObject& player = engine.CreateObject("Player");
    player.SetTag("Player");
    player.SetPosition({-1.5f, -1.0f, 0.0f}); // the bottom lane
    platform::GameObject& far = engine.CreateObject("Far");
    far.SetTag("Enemy");
    platform::GameObject& passing = engine.CreateObject("Passing");
    passing.SetTag("Enemy");
    constexpr float kSpeed = 3.0f;
    // Where a hazard begins to touch the character: its middle this far right of it.
    constexpr float kTouching = -1.5f + 0.45f;
    // At the start the far one is 0.8 s from the character's lane's hit, the passing one
    // touches the lane above in 0.1 s and is gone from it 0.3 s later.
    const float farStart = kTouching + kSpeed * 0.8f;
    const float passingStart = kTouching + kSpeed * 0.1f;

    balance::Bot bot(balance::BotSkill::FromLevel(1.0), 5);
    double firstSwipe = -1.0;
    for (int frame = 0; frame < 60 && firstSwipe < 0; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        far.SetPosition({farStart - kSpeed * t, -1.0f, 0.0f});
        passing.SetPosition({passingStart - kSpeed * t, -0.5f, 0.0f});
        bot.BeforeFrame(engine, 1.0 / 60);
        if (bot.swipes() > 0) firstSwipe = t;
        engine.Frame(1.0 / 60);
    }
    ASSERT_GE(firstSwipe, 0.0) << "it never dodged the far hazard";
    // The passing hazard covers the lane above until 0.4 s; a swipe then still overlaps
    // it for the tenth of a second the character takes to leave its lane.
    EXPECT_GE(firstSwipe, 0.3) << "it swiped into the passing hazard";
    EXPECT_LT(firstSwipe, 0.7) << "it left the far one too late";
}

// With its powers the bot takes the revive's extra heart at its last heart (the rewarded
// ad loads, plays and rewards as on a good connection) and plays the shield against a hit
// no lane avoids; without them, neither.
TEST(Bot, WithItsPowersItRevivesOnceAndPlaysTheShield) {
    auto o = Options();
    o.skill = 0.7;
    o.maxSeconds = 400;
    int shields = 0;
    for (int run = 0; run < 4; ++run) {
        o.powers = true;
        const balance::RunResult with = balance::PlayRun(o, 9, run, 9000 + run);
        EXPECT_EQ(with.revives, 1) << run;
        shields += with.shields;
        o.powers = false;
        const balance::RunResult without = balance::PlayRun(o, 9, run, 9000 + run);
        EXPECT_EQ(without.revives + without.shields, 0) << run;
    }
    EXPECT_GE(shields, 1);
}

TEST(Bot, TheSameSeedPlaysTheSameRun) {
    auto o = Options();
    const balance::RunResult a = balance::PlayRun(o, 2, 0, 77);
    const balance::RunResult b = balance::PlayRun(o, 2, 5, 77);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.swipes, b.swipes);
    EXPECT_EQ(a.coins, b.coins);
}

// The levels read once and shared by every run play exactly as a run that reads its
// own, level after level, at every skill.
TEST(Bot, RunsOnSharedAssetsPlayAsRunsThatReadTheirOwn) {
    auto shared = Options();
    shared.maxSeconds = 40;
    frontend::BootOptions boot;
    boot.builtInAssets = shared.builtInAssets;
    shared.shared = std::make_shared<const frontend::SharedAssets>(
        boot, std::vector<std::string>{"Menu", "Level1", "Level10"});
    auto own = shared;
    own.shared = nullptr;
    for (const int level : {1, 7, 10}) // Level7 is not among the shared ones
        for (const double skill : {0.0, 0.6, 1.0}) {
            shared.skill = own.skill = skill;
            const auto a = balance::PlayRun(shared, level, 0, 500 + level);
            const auto b = balance::PlayRun(own, level, 0, 500 + level);
            EXPECT_EQ(a.frames, b.frames) << level << " " << skill;
            EXPECT_EQ(a.swipes, b.swipes) << level << " " << skill;
            EXPECT_EQ(a.coins, b.coins) << level << " " << skill;
            EXPECT_EQ(a.score, b.score) << level << " " << skill;
            EXPECT_GT(a.frames, 60u);
        }
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Balance, WritesThePageAndOneCsvRowPerRun) {
    const fs::path out =
        fs::path(FIVELANES_TEST_SCRATCH) / ("report-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string outArg = out.string();
    const char* argv[] = {"balance", "--levels", "9-10",         "--runs",
                          "3",       "--skill",  "0.5",          "--jobs",
                          "2",       "--out",    outArg.c_str(), "--no-progress"};
    ASSERT_EQ(balance::BalanceMain(12, const_cast<char**>(argv), FIVELANES_ASSETS_DIR), 0);
    const std::string page = Read(out / "report.html");
    for (const char* part : {"<svg", "Level9", "Level10", "end marker", "runs needed", "</html>",
                             // Level9 has no end marker; how many runs were cut off is said.
                             "<td>n/a</td>", "cut off.</p>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    const std::string csv = Read(out / "runs.csv");
    std::size_t lines = 0;
    for (char c : csv)
        lines += c == '\n';
    EXPECT_EQ(lines, 1u + 6u);
    EXPECT_NE(csv.find("--run-seed"), std::string::npos);
}

TEST(Balance, BadArgumentsAreOneLineAndStatusTwo) {
    const std::vector<std::vector<const char*>> cases = {
        {"balance", "--levels", "0-3", "--out", "x"},
        {"balance", "--levels", "5-2", "--out", "x"},
        {"balance", "--skill", "1.5", "--out", "x"},
        {"balance", "--runs", "3"},                        // no --out
        {"balance", "--record", "x.replay", "--out", "x"}, // --record without --run-seed
        {"balance", "--levels", "1-3", "--run-seed", "5"},
        {"balance", "--skill", "nan", "--out", "x"}, // the bot would never move
        {"balance", "--skill", "-nan", "--out", "x"},
        // Seeds past 64 bits or below zero would quietly wrap or saturate into another
        // seed's runs.
        {"balance", "--seed", "18446744073709551616", "--out", "x"},
        {"balance", "--seed", "99999999999999999999999", "--out", "x"},
        {"balance", "--seed", "-1", "--out", "x"},
        {"balance", "--seed", "12abc", "--out", "x"},
        {"balance", "--levels", "3", "--run-seed", "-5"},
        {"balance", "--levels", "3", "--run-seed", "18446744073709551616"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(balance::BalanceMain(static_cast<int>(c.size()), const_cast<char**>(c.data()),
                                       FIVELANES_ASSETS_DIR),
                  2)
            << c[1] << " " << c[2];
}

// A report that cannot be written whole (a disk that fills up, here a file-size limit)
// changes none of the old set: the page never tears, nor stands beside another run's CSV.
TEST(Balance, AReportThatCannotBeWrittenWholeLeavesTheOldOne) {
    const fs::path out =
        fs::path(FIVELANES_TEST_SCRATCH) / ("report-full-" + std::to_string(::getpid()));
    fs::remove_all(out);
    balance::BalanceOptions opt = Options();
    opt.out = out;
    std::vector<balance::RunResult> runs(3);
    for (int i = 0; i < 3; ++i) {
        runs[static_cast<std::size_t>(i)].level = 1;
        runs[static_cast<std::size_t>(i)].run = i;
        runs[static_cast<std::size_t>(i)].seed = 100u + static_cast<unsigned>(i);
        runs[static_cast<std::size_t>(i)].time = 10.0 * (i + 1);
    }
    std::string error;
    ASSERT_TRUE(balance::WriteReport({opt, runs, {}, 1.0, 60.0}, error)) << error;
    const std::string page = Read(out / "report.html"), csv = Read(out / "runs.csv");
    const std::string svg = Read(out / "survival.svg");
    ASSERT_GT(page.size(), 4096u);

    runs.resize(2);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        std::string why;
        const bool wrote = balance::WriteReport({opt, runs, {}, 1.0, 30.0}, why);
        ::_exit(!wrote && why.find("report") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure was not reported";
    EXPECT_EQ(Read(out / "report.html"), page);
    EXPECT_EQ(Read(out / "runs.csv"), csv);
    EXPECT_EQ(Read(out / "survival.svg"), svg);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(out))
        ++entries;
    EXPECT_EQ(entries, 3u); // no temporary file left behind

    // Written whole, the new set replaces the old one.
    ASSERT_TRUE(balance::WriteReport({opt, runs, {}, 1.0, 30.0}, error)) << error;
    EXPECT_NE(Read(out / "runs.csv"), csv);
    fs::remove_all(out);
}

// A small fixed set of runs through the report's sums: the median of an even count is the
// mean of the middle two, a run that ends at exactly 60 s was alive at 60 s, coins per
// minute are the coins over the minutes played (not per run, not per second), and the
// page's row shows the same figures.
TEST(Balance, TheReportsFiguresOfAFixedSetOfRuns) {
    const auto run = [](int level, double time, std::int32_t score, std::int32_t gold,
                        std::array<std::uint64_t, 5> lanes) {
        balance::RunResult r;
        r.level = level;
        r.time = time;
        r.score = score;
        r.coins[0] = gold;
        r.laneFrames = lanes;
        r.frames = static_cast<std::uint64_t>(time * 60);
        return r;
    };
    std::vector<balance::RunResult> runs = {
        run(2, 90.0, 400, 6, {0, 0, 50, 0, 0}), // cut off, listed first
        run(2, 10.0, 100, 1, {10, 20, 40, 20, 10}), run(2, 60.0, 300, 3, {0, 0, 0, 0, 50}),
        run(2, 20.0, 200, 2, {0, 0, 0, 0, 0}),      run(5, 59.99, 50, 0, {0, 0, 1, 0, 0}),
        run(5, 182.5, 900, 0, {0, 0, 1, 0, 0}),     run(5, 100.0, 600, 0, {0, 0, 2, 0, 0}),
    };
    runs[0].survived = true;
    runs[5].reachedEnd = true;
    for (auto& r : runs)
        r.hasEndMarker = r.level == 5;

    const std::vector<balance::LevelFigures> f = balance::SummariseLevels(runs);
    ASSERT_EQ(f.size(), 2u);
    const balance::LevelFigures& two = f[0];
    EXPECT_EQ(two.level, 2);
    EXPECT_EQ(two.runCount, 4);
    EXPECT_DOUBLE_EQ(two.medianTime, 40.0);
    EXPECT_DOUBLE_EQ(two.longest, 90.0);
    EXPECT_DOUBLE_EQ(two.meanScore, 250.0);
    EXPECT_EQ(two.alive60, 2);
    EXPECT_EQ(two.died, 3);
    EXPECT_EQ(two.survived, 1);
    EXPECT_EQ(two.reachedEnd, 0);
    EXPECT_FALSE(two.hasEndMarker);
    EXPECT_DOUBLE_EQ(two.meanCoins[0], 3.0);
    EXPECT_DOUBLE_EQ(two.coinsPerMinute[0], 12.0 * 60.0 / 180.0);
    EXPECT_DOUBLE_EQ(two.coinsPerMinute[1], 0.0);
    const std::array<double, 5> share = {0.05, 0.1, 0.45, 0.1, 0.3};
    for (std::size_t k = 0; k < share.size(); ++k)
        EXPECT_DOUBLE_EQ(two.laneShare[k], share[k]) << k;

    const balance::LevelFigures& five = f[1];
    EXPECT_EQ(five.level, 5);
    EXPECT_DOUBLE_EQ(five.medianTime, 100.0);
    EXPECT_EQ(five.alive60, 2);
    EXPECT_EQ(five.died, 2);
    EXPECT_EQ(five.reachedEnd, 1);
    EXPECT_TRUE(five.hasEndMarker);

    const fs::path out =
        fs::path(FIVELANES_TEST_SCRATCH) / ("report-figures-" + std::to_string(::getpid()));
    fs::remove_all(out);
    balance::BalanceOptions opt = Options();
    opt.out = out;
    std::string error;
    ASSERT_TRUE(balance::WriteReport({opt, runs, {}, 1.0, 522.49}, error)) << error;
    const std::string page = Read(out / "report.html");
    fs::remove_all(out);
    for (const char* row :
         {"<tr><td>Level2</td><td>4</td><td>40.0</td><td>90.0</td><td>50%</td><td>250.0</td>"
          "<td>3</td><td>n/a</td><td>1</td><td>4.0 gold</td></tr>",
          "<tr><td>Level5</td><td>3</td><td>100.0</td><td>182.5</td><td>67%</td><td>516.7</td>"
          "<td>2</td><td>1</td><td>0</td><td></td></tr>",
          "Time in each lane, bottom to top: 5 %, 10 %, 45 %, 10 %, 30 %."})
        EXPECT_NE(page.find(row), std::string::npos) << row;
}

// The bot plays the whole field: over a few fixed seeds of the first level it stands in
// every lane, the outer two included, for a share of its time a player would.
TEST(Bot, ItUsesEveryLaneOfTheFirstLevel) {
    auto o = Options();
    o.skill = 0.7;
    std::array<std::uint64_t, 5> lanes{};
    std::uint64_t frames = 0;
    for (int run = 0; run < 8; ++run) {
        const balance::RunResult r = balance::PlayRun(o, 1, run, 300 + run);
        for (std::size_t k = 0; k < lanes.size(); ++k)
            lanes[k] += r.laneFrames[k];
        frames += r.frames;
    }
    std::string shares;
    for (const std::uint64_t n : lanes)
        shares += " " + std::to_string(n);
    SCOPED_TRACE("frames in each lane, bottom first:" + shares + " of " + std::to_string(frames));
    std::uint64_t counted = 0;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        counted += lanes[k];
        EXPECT_GT(static_cast<double>(lanes[k]), 0.02 * static_cast<double>(frames))
            << "lane " << k << ": " << lanes[k] << " of " << frames << " frames";
    }
    EXPECT_EQ(counted, frames);
}

} // namespace
