#pragma once
// Writes the balance report: report.html (inline SVG plots, nothing loaded from
// elsewhere) and runs.csv beside it.

#include "frontend/balance/Balance.h"

#include <string>
#include <vector>

namespace balance {

// Something the wallet buys: a level unlock, a character, a trail or a shield level.
struct Item {
    std::string kind;
    std::string name;
    int currency = 0; // counter index
    int price = 0;
};

struct ReportInput {
    const BalanceOptions& options;
    const std::vector<RunResult>& runs;
    std::vector<Item> items;
    double wallSeconds = 0.0;
    double playedSeconds = 0.0;
};

// The figures of one level's runs, as the report shows them.
struct LevelFigures {
    int level = 0;
    int runCount = 0;
    double medianTime = 0.0; // of an even count, the mean of the middle two
    double longest = 0.0, meanScore = 0.0;
    int alive60 = 0; // runs whose character was still there at 60 s of level time
    int survived = 0, reachedEnd = 0, died = 0;
    bool hasEndMarker = false;
    std::array<double, kCurrencies> meanCoins{};      // per run
    std::array<double, kCurrencies> coinsPerMinute{}; // over the time played, all runs
    std::array<double, Bot::kLanes> laneShare{};      // of the frames played, bottom first
};

// One entry a level, in level order.
std::vector<LevelFigures> SummariseLevels(const std::vector<RunResult>& runs);

bool WriteReport(const ReportInput& input, std::string& error);

} // namespace balance
