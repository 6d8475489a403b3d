#pragma once
// The page's side of the world boards: the page's script (boards.js) finds the boards
// server at the page's own origin, fetches what the game asks for and sends every
// finished run, with an outbox in the page's storage. The game's part is here: the script
// offers the boards, takes the game's requests and hands back the answers.

#include <string>

namespace platform {
class Engine;
}

namespace web {

// The game the script's calls reach, from the start of the page's main on.
void AttachBoards(platform::Engine& engine);
// A finished run's replay, for the page's script to send (if it found a server).
void SubmitRunToBoards(const std::string& scene, const std::string& replayText);

} // namespace web
