#include "game/menus/BestScoreBoard.h"

#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"

#include <string>

namespace game {

void BestScoreBoard::OnStart() {
    auto& store = engine().store();
    checkEnd = store.GetInt(keys::kFinalLevelDone);
    ReadScores(store);
    // Each line shows its level's best once raised.
    for (int level = 1; level <= kLevelCount; ++level)
        SetLabel(bestLabels[static_cast<std::size_t>(level - 1)],
                 platform::FormatInt(RaiseBest(store, level)));
    // The best as read before the raise above: a record set in this very start step
    // reveals the ending only at the board's next start.
    if (checkEnd == 1 && maxScoreValue.back() > 90) SetShown(end, true);
}

void BestScoreBoard::Register(platform::Registry& registry) {
    auto type = registry.Add<BestScoreBoard>("MainScore");
    for (int level = 1; level <= kLevelCount; ++level)
        type.field(("Score" + std::to_string(level)).c_str(), &BestScoreBoard::bestLabels,
                   static_cast<std::size_t>(level - 1));
    AddScoreState(type);
    type.field("end", &BestScoreBoard::end).state("checkEnd", &BestScoreBoard::checkEnd);
}

} // namespace game
