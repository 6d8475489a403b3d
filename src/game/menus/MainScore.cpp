#include "game/menus/MainScore.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"

#include <string>

namespace game {

const std::array<MainScore::Label, 10> MainScore::kLabels{
    &MainScore::Score1, &MainScore::Score2, &MainScore::Score3, &MainScore::Score4,
    &MainScore::Score5, &MainScore::Score6, &MainScore::Score7, &MainScore::Score8,
    &MainScore::Score9, &MainScore::Score10};

void MainScore::OnStart() {
    auto& store = engine().store();
    checkEnd = store.GetInt(keys::kEnd);
    ReadScores(store);
    // Each line shows its level's best once raised.
    for (int level = 1; level <= 10; ++level)
        SetLabel(this->*kLabels[level - 1], platform::FormatInt(RaiseBest(store, level)));
    // The best as read before the raise above: a record set in this very start step
    // reveals the ending only at the board's next start.
    if (checkEnd == 1 && maxScoreValue10 > 90) SetShown(end, true);
}

void MainScore::Register(platform::Registry& registry) {
    auto type = registry.Add<MainScore>("MainScore");
    for (int i = 0; i < 10; ++i)
        type.field(("Score" + std::to_string(i + 1)).c_str(), kLabels[i]);
    AddScoreState(type);
    type.field("end", &MainScore::end).state("checkEnd", &MainScore::checkEnd);
}

} // namespace game
