/*
 * Compares the latest score of ten slots with the stored best, shows the higher one and writes a
 * new record back to the store. Three tables of member pointers let one loop serve the numbered
 * fields, both for the start step and for registration. The ending is then revealed from the tenth
 * best and the stored end flag.
 */
#include "menus/MainScore.h"

#include "menus/ScoreBoard.h"
#include "platform/Engine.h"
#include "platform/Numeric.h"
#include "progress/Visibility.h"

#include <string>

namespace game {

// Index i must mean the same slot in all three tables, because OnStart pairs them by it and
// Register derives the names from it: index 0 is Score1, scoreValue1 and maxScoreValue1.
const std::array<MainScore::Label, 10> MainScore::kLabels{
    &MainScore::Score1, &MainScore::Score2, &MainScore::Score3, &MainScore::Score4,
    &MainScore::Score5, &MainScore::Score6, &MainScore::Score7, &MainScore::Score8,
    &MainScore::Score9, &MainScore::Score10};
const std::array<MainScore::Slot, 10> MainScore::kLatest{
    &MainScore::scoreValue1, &MainScore::scoreValue2, &MainScore::scoreValue3,
    &MainScore::scoreValue4, &MainScore::scoreValue5, &MainScore::scoreValue6,
    &MainScore::scoreValue7, &MainScore::scoreValue8, &MainScore::scoreValue9,
    &MainScore::scoreValue10};
const std::array<MainScore::Slot, 10> MainScore::kBest{
    &MainScore::maxScoreValue1, &MainScore::maxScoreValue2, &MainScore::maxScoreValue3,
    &MainScore::maxScoreValue4, &MainScore::maxScoreValue5, &MainScore::maxScoreValue6,
    &MainScore::maxScoreValue7, &MainScore::maxScoreValue8, &MainScore::maxScoreValue9,
    &MainScore::maxScoreValue10};

void MainScore::OnStart() {
    auto& store = engine().store();
    checkEnd = store.GetInt(keys::kEnd);
    // Has to come before the loop, which compares the members that the two tables point to.
    ReadScores(store, *this, kLatest, kBest);
    for (int i = 0; i < 10; ++i) {
        const std::int32_t latest = this->*kLatest[i];
        const std::int32_t best = this->*kBest[i];
        // A tie takes the other branch: the label is the same and nothing is written.
        if (latest > best) {
            SetLabel(this->*kLabels[i], platform::FormatInt(latest));
            // Keys count from 1, the tables from 0. Only the store is raised, not the member: with
            // a latest of 95 and a best of 80 in the tenth slot, the label shows 95 while
            // maxScoreValue10 stays 80, which fails the test for the ending below.
            store.SetInt(keys::MaxScoreKey(i + 1), latest);
        } else {
            SetLabel(this->*kLabels[i], platform::FormatInt(best));
        }
    }
    // The best as read before the raise above: a record set in this very start step
    // reveals the ending only at the board's next start.
    if (checkEnd == 1 && maxScoreValue10 > 90) SetShown(end, true);
}

void MainScore::Register(platform::Registry& registry) {
    auto type = registry.Add<MainScore>("MainScore");
    for (int i = 0; i < 10; ++i)
        type.field(("Score" + std::to_string(i + 1)).c_str(), kLabels[i]);
    for (int i = 0; i < 10; ++i)
        type.state(("scoreValue" + std::to_string(i + 1)).c_str(), kLatest[i]);
    for (int i = 0; i < 10; ++i)
        type.state(("maxScoreValue" + std::to_string(i + 1)).c_str(), kBest[i]);
    type.field("end", &MainScore::end).state("checkEnd", &MainScore::checkEnd);
}

} // namespace game
