#pragma once
// The balance report: many bot runs of each level, each in an engine of its own on a
// thread of its own, summed up as one self-contained HTML page and a CSV of the runs.

#include "frontend/balance/Bot.h"
#include "game/Levels.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace frontend {
class SharedAssets;
}

namespace balance {

struct BalanceOptions {
    int firstLevel = 1;
    int lastLevel = game::kLevelCount;
    int runs = 100;
    double skill = 0.7;
    std::uint64_t seed = 1;
    int jobs = 0; // 0: every core
    std::filesystem::path out;
    std::filesystem::path builtInAssets;
    std::vector<std::filesystem::path> assets;
    // A run still going then is cut off; the report counts such runs apart (censored),
    // never as deaths. Long enough that a good bot's runs of Level1 end by themselves.
    double maxSeconds = 1200.0;
    // The bot also plays the shield and the revive as a good player would.
    bool powers = false;
    // One run of one level with exactly this seed (a row of runs.csv), its replay
    // written to `record`.
    bool oneRun = false;
    std::uint64_t runSeed = 0;
    std::filesystem::path record;
    bool progress = true;
    // The levels read and checked once for every run (RunAll makes them); when null, a
    // run reads its level itself.
    std::shared_ptr<const frontend::SharedAssets> shared;
};

inline constexpr int kCurrencies = 10;

struct RunResult {
    int level = 0;
    int run = 0;
    std::uint64_t seed = 0;
    double time = 0.0;         // level time at which the character was gone (or the cap)
    bool survived = false;     // still going at maxSeconds (censored)
    bool reachedEnd = false;   // the level's end marker took the character: a finish
    bool hasEndMarker = false; // the level has one
    bool died() const { return !survived && !reachedEnd; }
    std::int32_t score = 0;
    std::array<std::int32_t, kCurrencies> coins{}; // counters gained, death award included
    std::uint64_t swipes = 0;
    int shields = 0, revives = 0; // with the bot's powers
    std::uint64_t frames = 0;
    // Frames the character stood in each lane, bottom to top: a bot that keeps to the
    // middle three plays a different game from a player's.
    std::array<std::uint64_t, Bot::kLanes> laneFrames{};
};

// One bot run of LevelN from an empty store.
RunResult PlayRun(const BalanceOptions& options, int level, int run, std::uint64_t seed);

// `fivelanes balance ...`: parses its own command line, runs, writes the report.
// Returns the exit status.
int BalanceMain(int argc, char** argv, const std::filesystem::path& builtInAssets);

} // namespace balance
