#pragma once
// Between the game's world boards and the desktop's boards client, once a frame on the
// window's thread: the boards the game asks for are queued on the client's reader, and
// what it has read goes into the game's boards. Both sides only queue: no frame waits.

#include "frontend/boards/BoardsClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace boards {

class WorldBoardsLink {
  public:
    // Offers the game world boards and asks for the day's challenge.
    WorldBoardsLink(BoardsClient& client, platform::Engine& engine);
    void Exchange();

  private:
    BoardsClient& client_;
    platform::Engine& engine_;
    std::vector<std::string> held_; // boards the game has been given
    std::uint64_t accepted_ = 0;
};

} // namespace boards
