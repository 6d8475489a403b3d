#pragma once
// The world boards a host may offer: a boards server that its front end reaches in the
// background (a thread of the desktop, the page's fetch). The game asks for a board and
// reads what has come so far; nothing here waits, and nothing here knows of a network.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct WorldEntry {
    std::int32_t rank = 0; // 1 the best
    std::string name;
    std::int32_t score = 0;
    double seconds = 0.0;
};

// One board as the host last heard it.
struct WorldPage {
    enum class State { Waiting, Ready, Failed };
    State state = State::Waiting;
    std::vector<WorldEntry> entries; // best first
    // The player's own place and best there; 0 when they have no run on it (or the host
    // does not know yet).
    std::int32_t playerRank = 0;
    std::int32_t playerScore = 0;
};

// The day's challenge: the same level and seed for every player that day.
struct DailyChallenge {
    bool known = false;
    std::string date; // "2026-12-25"
    std::int32_t level = 0;
    std::uint64_t seed = 0;
};

// What the game and its host share: the game's requests, oldest first, for the front end
// to fetch, and the pages and the day's challenge the front end puts back as they come.
// Boards are named "1" to the level count, and "daily".
class WorldBoards {
  public:
    // The page of a board may be out of date: the host is asked again. A board asked for
    // twice before the host takes the requests is fetched once.
    void Request(const std::string& board);
    std::vector<std::string> TakeRequests();

    // Waiting until the host has put one.
    const WorldPage& Page(const std::string& board) const;
    void SetPage(const std::string& board, WorldPage page);
    // A fetch that failed keeps the entries heard before, marked as failed.
    void SetFailed(const std::string& board);

    const DailyChallenge& daily() const { return daily_; }
    void SetDaily(DailyChallenge daily);

    // Counts every change put here, so a reader redraws only when something came.
    std::uint64_t revision() const { return revision_; }

  private:
    struct Board {
        std::string name;
        WorldPage page;
    };
    Board* Find(const std::string& name);
    std::vector<Board> boards_;
    std::vector<std::string> requests_;
    DailyChallenge daily_;
    std::uint64_t revision_ = 0;
};

} // namespace platform
