#include "game/menus/BestScoreBoard.h"

#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"

#include <string>

namespace game {

const std::array<BestScoreBoard::Label, 10> BestScoreBoard::kLabels{
    &BestScoreBoard::Score1, &BestScoreBoard::Score2, &BestScoreBoard::Score3,
    &BestScoreBoard::Score4, &BestScoreBoard::Score5, &BestScoreBoard::Score6,
    &BestScoreBoard::Score7, &BestScoreBoard::Score8, &BestScoreBoard::Score9,
    &BestScoreBoard::Score10};

void BestScoreBoard::OnStart() {
    auto& store = engine().store();
    checkEnd = store.GetInt(keys::kFinalLevelDone);
    ReadScores(store);
    // Each line shows its level's best once raised.
    for (int level = 1; level <= 10; ++level)
        SetLabel(this->*kLabels[level - 1], platform::FormatInt(RaiseBest(store, level)));
    // The best as read before the raise above: a record set in this very start step
    // reveals the ending only at the board's next start.
    if (checkEnd == 1 && maxScoreValue10 > 90) SetShown(end, true);
}

void BestScoreBoard::Register(platform::Registry& registry) {
    auto type = registry.Add<BestScoreBoard>("MainScore");
    for (int i = 0; i < 10; ++i)
        type.field(("Score" + std::to_string(i + 1)).c_str(), kLabels[i]);
    AddScoreState(type);
    type.field("end", &BestScoreBoard::end).state("checkEnd", &BestScoreBoard::checkEnd);
}

} // namespace game
