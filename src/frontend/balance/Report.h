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

bool WriteReport(const ReportInput& input, std::string& error);

} // namespace balance
