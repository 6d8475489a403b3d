// The shipped levels make a difficulty curve, as the balance report measures it on fixed
// seeds: with the bot at skill 0.7, half the runs of Level1 last 90 to 180 s, every level
// ends runs sooner than the one before and Level9 at most half as late as Level1; the
// final level's end marker is reached by about half the runs of a very good player and by
// few of a middling one. The report's own numbers, from its runs.csv.

#include "frontend/balance/Balance.h"

#include "game/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Level {
    std::vector<double> times;
    int finishes = 0;
    double Median() const {
        std::vector<double> v = times;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    double Finished() const {
        return times.empty() ? 0.0 : static_cast<double>(finishes) / times.size();
    }
};

// `fivelanes balance` on the shipped levels into a folder of its own, read back from
// runs.csv (level, run, seed, skill, seconds, survived, score, reached_end, ...).
std::map<int, Level> Report(const std::string& levels, double skill, int runs) {
    const fs::path out = fs::path(FIVELANES_TEST_SCRATCH) /
                         ("curve-" + std::to_string(::getpid()) + "-" + std::to_string(skill));
    fs::remove_all(out);
    const std::string outArg = out.string(), skillArg = std::to_string(skill),
                      runsArg = std::to_string(runs);
    const char* argv[] = {"balance",
                          "--levels",
                          levels.c_str(),
                          "--runs",
                          runsArg.c_str(),
                          "--skill",
                          skillArg.c_str(),
                          "--seed",
                          "1",
                          "--jobs",
                          "2",
                          "--out",
                          outArg.c_str(),
                          "--no-progress"};
    EXPECT_EQ(balance::BalanceMain(static_cast<int>(std::size(argv)), const_cast<char**>(argv),
                                   FIVELANES_ASSETS_DIR),
              0);
    std::map<int, Level> byLevel;
    std::ifstream csv(out / "runs.csv");
    std::string line;
    std::getline(csv, line); // the header
    while (std::getline(csv, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        if (cells.size() < 8) continue;
        Level& level = byLevel[std::stoi(cells[0])];
        level.times.push_back(std::stod(cells[4]));
        level.finishes += cells[7] == "1" ? 1 : 0;
    }
    fs::remove_all(out);
    return byLevel;
}

TEST(Curve, EveryLevelEndsRunsSoonerThanTheOneBefore) {
    const int last = game::kLevelCount - 1; // the standard levels; the final one is apart
    const auto levels = Report("1-" + std::to_string(last), 0.7, 150);
    ASSERT_EQ(static_cast<int>(levels.size()), last);
    const double first = levels.at(1).Median();
    EXPECT_GE(first, 90.0);
    EXPECT_LE(first, 180.0);
    for (int n = 1; n <= last; ++n)
        std::printf("Level%d: median %.1f s\n", n, levels.at(n).Median());
    for (int n = 2; n <= last; ++n) {
        const double before = levels.at(n - 1).Median(), now = levels.at(n).Median();
        EXPECT_LE(now, before * 0.95) << "Level" << n << " " << now << " s against " << before;
    }
    EXPECT_LE(levels.at(9).Median(), first / 2.0);
}

TEST(Curve, TheFinalLevelsEndMarkerIsReachedByHalfTheGoodRunsAndFewMiddlingOnes) {
    const std::string final = std::to_string(game::kLevelCount);
    const double good = Report(final, 0.9, 200).at(game::kLevelCount).Finished();
    const double middling = Report(final, 0.5, 200).at(game::kLevelCount).Finished();
    std::printf("end marker reached: %.0f %% at skill 0.9, %.0f %% at 0.5\n", 100 * good,
                100 * middling);
    EXPECT_GE(good, 0.40);
    EXPECT_LE(good, 0.70);
    EXPECT_GE(middling, 0.05);
    EXPECT_LE(middling, 0.25);
}

} // namespace
