/*
 * Holds the pages by board name beside a queue of names still to be fetched. The game queues names
 * and reads pages; the host empties the queue and stores results, and each store raises the
 * revision.
 */
#include "platform/core/WorldBoards.h"

#include <algorithm>
#include <utility>

namespace platform {

void WorldBoards::Request(const std::string& board) {
    if (std::find(requests_.begin(), requests_.end(), board) == requests_.end())
        requests_.push_back(board);
}

std::vector<std::string> WorldBoards::TakeRequests() {
    // Leaves the queue empty, so a board asked for again during its fetch is queued anew.
    return std::exchange(requests_, {});
}

WorldBoards::Board* WorldBoards::Find(const std::string& name) {
    for (auto& b : boards_)
        if (b.name == name) return &b;
    return nullptr;
}

const WorldPage& WorldBoards::Page(const std::string& board) const {
    // One shared default page, so the reference returned for an unknown board outlives the call.
    static const WorldPage waiting;
    for (const auto& b : boards_)
        if (b.name == board) return b.page;
    return waiting;
}

void WorldBoards::SetPage(const std::string& board, WorldPage page) {
    ++revision_;
    if (Board* b = Find(board)) {
        b->page = std::move(page);
        return;
    }
    boards_.push_back({board, std::move(page)});
}

void WorldBoards::SetFailed(const std::string& board) {
    ++revision_;
    if (Board* b = Find(board)) {
        b->page.state = WorldPage::State::Failed;
        return;
    }
    WorldPage page;
    page.state = WorldPage::State::Failed;
    boards_.push_back({board, std::move(page)});
}

void WorldBoards::SetDaily(DailyChallenge daily) {
    ++revision_;
    daily_ = std::move(daily);
}

} // namespace platform
