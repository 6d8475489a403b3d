#pragma once
// The scenario commands of a boards server, for scripts that play the menu's world
// boards without a network: the script is the server, and answers what the game asked.
//   boards on                 the host offers world boards (before the menu loads)
//   boards page BOARD JSON    BOARD's answer, as GET /v1/boards/BOARD (player_rank too)
//   boards failed BOARD       the fetch of BOARD failed (no connection)
//   boards daily JSON         the day's challenge, as GET /v1/daily
//   boards asked JSON         fails unless the game asked for these boards (an array),
//                             in this order, since the boards were offered

namespace headless {

class ScenarioRunner;

void AddBoardsCommands(ScenarioRunner& runner);

} // namespace headless
