#include "game/menus/WorldBoardView.h"

#include "game/Levels.h"
#include "game/progress/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/core/WorldBoards.h"
#include "platform/scene/Registry.h"

#include <cstddef>

namespace game {

namespace {

void Put(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

} // namespace

void WorldBoardView::OnStart() {
    // Nothing is fetched until the view is opened (its button asks with Refresh).
    shown_ = board >= 0 && board <= kLevelCount ? board : 1;
    Write();
}

void WorldBoardView::OnFrame() {
    const platform::WorldBoards* boards = engine().worldBoards();
    if (boards != nullptr && static_cast<std::int64_t>(boards->revision()) != seen_) Write();
}

std::string WorldBoardView::BoardName() const {
    return shown_ == 0 ? std::string("daily") : platform::FormatInt(shown_);
}

void WorldBoardView::Show(std::int32_t which) {
    if (which < 0 || which > kLevelCount) return;
    shown_ = which;
    Refresh();
    Write();
}

void WorldBoardView::Next() {
    Show(shown_ == kLevelCount ? 0 : shown_ + 1);
}

void WorldBoardView::Previous() {
    Show(shown_ == 0 ? kLevelCount : shown_ - 1);
}

void WorldBoardView::Refresh() {
    if (platform::WorldBoards* boards = engine().worldBoards()) boards->Request(BoardName());
}

void WorldBoardView::Write() {
    const platform::WorldBoards* boards = engine().worldBoards();
    if (boards == nullptr) return;
    seen_ = static_cast<std::int64_t>(boards->revision());
    const platform::WorldPage& page = boards->Page(BoardName());
    const platform::DailyChallenge& daily = boards->daily();

    if (shown_ == 0)
        Put(title, daily.known && daily.level > 0
                       ? "Daily: Level " + platform::FormatInt(daily.level)
                       : std::string("Daily"));
    else
        Put(title, "Level " + platform::FormatInt(shown_));

    // The rows' caption: the top ten, or why there are none.
    using State = platform::WorldPage::State;
    const bool any = !page.entries.empty();
    if (page.state == State::Waiting && !any)
        Put(status, "Loading...");
    else if (page.state == State::Failed)
        Put(status, any ? "Top ten (offline)" : "No connection");
    else
        Put(status, any ? "Top ten" : "No runs yet");

    for (std::size_t i = 0; i < ranks.size() || i < names.size() || i < scores.size(); ++i) {
        const platform::WorldEntry* e = i < page.entries.size() ? &page.entries[i] : nullptr;
        if (i < ranks.size()) Put(ranks[i], e ? platform::FormatInt(e->rank) + "." : "");
        if (i < names.size()) Put(names[i], e ? e->name : "");
        if (i < scores.size()) Put(scores[i], e ? platform::FormatInt(e->score) : "");
        // The player finds their own run among the ten by its colour.
        const bool mine = e != nullptr && page.playerRank > 0 && e->rank == page.playerRank;
        for (const auto* column : {&names, &scores})
            if (i < column->size())
                if (auto* t = (*column)[i].get()) t->color = mine ? mineColor : platform::Color{};
    }

    // The daily board has no best kept on this phone: each day's is a run of its own.
    Put(localBest, shown_ == 0
                       ? std::string("-")
                       : platform::FormatInt(engine().store().GetInt(keys::MaxScoreKey(shown_))));
    // Appended, not `"#" + FormatInt(...)`: g++ 12 at -O3 warns falsely of overlapping
    // copies inside the inlined insert of that concatenation.
    Put(playerRank, page.playerRank > 0
                        ? std::string("#").append(platform::FormatInt(page.playerRank))
                        : std::string("-"));
}

void WorldBoardView::Register(platform::Registry& registry) {
    registry.Add<WorldBoardView>("WorldBoardView")
        .field("title", &WorldBoardView::title)
        .field("status", &WorldBoardView::status)
        .field("ranks", &WorldBoardView::ranks)
        .field("names", &WorldBoardView::names)
        .field("scores", &WorldBoardView::scores)
        .field("localBest", &WorldBoardView::localBest)
        .field("playerRank", &WorldBoardView::playerRank)
        .field("board", &WorldBoardView::board)
        .field("mineColor", &WorldBoardView::mineColor)
        .state("shown", &WorldBoardView::shown_)
        .op("Show", &WorldBoardView::Show)
        .op("Next", &WorldBoardView::Next)
        .op("Previous", &WorldBoardView::Previous)
        .op("Refresh", &WorldBoardView::Refresh);
}

void DailyChallengeEntry::Write() {
    const platform::WorldBoards* boards = engine().worldBoards();
    const platform::DailyChallenge* daily = boards != nullptr ? &boards->daily() : nullptr;
    const bool ready =
        daily != nullptr && daily->known && daily->level >= 1 && daily->level <= kLevelCount;
    level_ = ready ? daily->level : 0;
    if (auto* b = button.get()) b->interactable = ready;
    Put(caption,
        ready ? "Daily: Level " + platform::FormatInt(level_) : std::string("Daily: waiting"));
}

void DailyChallengeEntry::Play() {
    Write();
    if (level_ == 0) return;
    // The day's board takes a run that starts its level with the generator freshly seeded
    // with the day's seed: nothing between here and the level's start draws from it.
    engine().random().Seed(engine().worldBoards()->daily().seed);
    engine().LoadScene("Level" + platform::FormatInt(level_));
}

void DailyChallengeEntry::Register(platform::Registry& registry) {
    registry.Add<DailyChallengeEntry>("DailyChallengeEntry")
        .field("caption", &DailyChallengeEntry::caption)
        .field("button", &DailyChallengeEntry::button)
        .state("level", &DailyChallengeEntry::level_)
        .op("Play", &DailyChallengeEntry::Play);
}

} // namespace game
