#pragma once
// The boards server's answers as the game's world boards hold them: every front end
// (the desktop's client thread, the page's fetch, the scenario runner) reads them here.

#include "platform/core/WorldBoards.h"

#include <string>

namespace frontend {

// The entries of `GET /v1/boards/B` (best first) into `page.entries`; with `around`,
// the player's rank and score from `player_rank` and the player's own entry. False, with
// `page` unchanged, for an answer that does not read.
bool ReadBoardAnswer(const std::string& text, platform::WorldPage& page);
// `GET /v1/boards/B?limit=1&around=PLAYER`: the player's place and score into `page`.
bool ReadPlayerAnswer(const std::string& text, platform::WorldPage& page);
// `GET /v1/daily`.
bool ReadDailyAnswer(const std::string& text, platform::DailyChallenge& daily);

// The path of a board's best ten, and of the player's place on it.
std::string BoardPath(const std::string& board);
std::string PlayerPath(const std::string& board, const std::string& player);

} // namespace frontend
