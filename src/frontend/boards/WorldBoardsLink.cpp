#include "frontend/boards/WorldBoardsLink.h"

#include "frontend/common/WorldBoardsJson.h"
#include "platform/core/Engine.h"
#include "platform/core/WorldBoards.h"

#include <algorithm>

namespace boards {

WorldBoardsLink::WorldBoardsLink(BoardsClient& client, platform::Engine& engine)
    : client_(client), engine_(engine) {
    engine_.OfferWorldBoards();
    client_.Fetch(""); // the day's challenge
}

void WorldBoardsLink::Exchange() {
    platform::WorldBoards& boards = *engine_.worldBoards();
    for (const std::string& b : boards.TakeRequests()) {
        client_.Fetch(b);
        // A day's challenge not heard at the start (offline) is asked again with a board.
        if (!boards.daily().known) client_.Fetch("");
    }
    // A run the server took may move the boards shown: they are read again.
    if (const std::uint64_t accepted = client_.accepted(); accepted != accepted_) {
        accepted_ = accepted;
        for (const std::string& b : held_)
            client_.Fetch(b);
    }
    for (BoardsClient::Fetched& f : client_.TakeFetched()) {
        if (f.board.empty()) {
            platform::DailyChallenge daily;
            if (f.top.status == 200 && frontend::ReadDailyAnswer(f.top.body, daily))
                boards.SetDaily(std::move(daily));
            continue;
        }
        platform::WorldPage page;
        if (f.top.status == 200 && frontend::ReadBoardAnswer(f.top.body, page)) {
            // The player's place is a second read; a board without it still shows.
            if (f.player.status == 200) frontend::ReadPlayerAnswer(f.player.body, page);
            boards.SetPage(f.board, std::move(page));
            if (std::find(held_.begin(), held_.end(), f.board) == held_.end())
                held_.push_back(f.board);
        } else {
            boards.SetFailed(f.board);
        }
    }
}

} // namespace boards
