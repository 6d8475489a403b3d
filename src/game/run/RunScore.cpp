#include "game/run/RunScore.h"

#include "game/progress/StoredKeys.h"
#include "game/run/RunLookups.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <charconv>

namespace game {

void RunScore::Register(platform::Registry& registry) {
    registry.Add<RunScore>("Score")
        .field("score", &RunScore::score)
        .field("player", &RunScore::player)
        .state("scoreInt", &RunScore::scoreInt)
        .field("scoreLevel", &RunScore::scoreLevel);
}

void RunScore::OnStart() {
    player = engine().FindWithTag("Player");
    bestKey_ = keys::MaxScoreKeyOf(scoreLevel);
}

void RunScore::OnFrame() {
    // Half the level time (exact in either precision), shown with the "0" format.
    const std::string shown = platform::FormatRounded(engine().levelTime() * 0.5f);
    if (platform::Text* label = score.get()) label->text = shown;
    // The stored score is read back from what the label shows, so the two always agree.
    const std::string& text = score.get() != nullptr ? score.get()->text : shown;
    std::int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc() && end == text.data() + text.size()) scoreInt = parsed;
    auto& store = engine().store();
    store.SetInt(scoreLevel, scoreInt);
    // The best goes up with the run, not only at the boards' next start: the next run
    // overwrites the latest score, and a best kept only from it would be lost.
    if (!bestKey_.empty() && scoreInt > store.GetInt(bestKey_)) store.SetInt(bestKey_, scoreInt);

    if (RunOver(player, character_)) SetEnabled(false);
}

} // namespace game
