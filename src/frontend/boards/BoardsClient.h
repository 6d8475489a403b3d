#pragma once
// The desktop's side of the world boards: a finished run's replay goes to the boards
// server in the background. Until the server has answered, the run waits in an outbox
// file in the front end's settings folder, so that a run played offline, or when the game
// quits first, goes the next time the network is there. Nothing here blocks a frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace boards {

// Who plays here: made on first use with random bits, kept in `boards.json` beside the
// front end's other settings (never in the game's store).
struct PlayerIdentity {
    std::string id;     // 32 hex digits
    std::string secret; // 32 hex digits; only its hash is kept on the server
    std::string name;   // 3-16 characters the boards accept
};
// Reads `folder/boards.json`, or makes an identity and writes it there (atomically).
PlayerIdentity LoadOrMakeIdentity(const std::filesystem::path& folder,
                                  const std::function<void(const std::string&)>& warn);

// What the server said of one run (the last one is kept for the menu).
struct Answer {
    int status = 0; // HTTP status; 0 when the server could not be reached
    std::string body;
};

class BoardsClient {
  public:
    struct Options {
        std::string server;           // "http://127.0.0.1:8140" or "https://boards.example"
        std::filesystem::path folder; // boards.json and boards-outbox.json
        std::chrono::milliseconds firstRetry{5000};
        std::chrono::milliseconds lastRetry{300000};
        std::chrono::seconds timeout{20};
    };
    BoardsClient(Options options, std::function<void(const std::string&)> warn);
    // Stops the sender; what is still in the outbox stays in its file for next time.
    ~BoardsClient();
    BoardsClient(const BoardsClient&) = delete;
    BoardsClient& operator=(const BoardsClient&) = delete;

    // Queues a finished run's replay text; returns at once.
    void Submit(std::string replayText);
    // Runs waiting (in memory and in the outbox file).
    std::size_t pending() const;
    std::optional<Answer> lastAnswer() const;
    const PlayerIdentity& identity() const { return identity_; }
    // Runs the server has taken since the client started (a board shown may have moved).
    std::uint64_t accepted() const;

    // Reading the boards, on a thread of its own so a slow submission never holds a board
    // back: `Fetch` queues a board ("1".."10", "daily") or the day's challenge ("" names
    // it) and returns at once; `TakeFetched` hands over what has come, oldest first.
    struct Fetched {
        std::string board; // "" for the day's challenge
        Answer top;        // GET /v1/boards/B?limit=10, or GET /v1/daily
        Answer player;     // GET /v1/boards/B?limit=1&around=PLAYER (boards only)
    };
    void Fetch(const std::string& board);
    std::vector<Fetched> TakeFetched();
    // Blocks until every queued fetch has come or `limit` passes (tests).
    bool WaitFetched(std::chrono::milliseconds limit) const;
    // Blocks until the outbox is empty or `limit` passes (tests and quitting).
    bool WaitEmpty(std::chrono::milliseconds limit) const;

  private:
    void Work();
    void Read();
    Answer Get(const std::string& path) const;
    void SaveOutbox(const std::deque<std::string>& runs);
    Answer Post(const std::string& body) const;
    Answer Perform(const std::string& path, const std::string* body) const;

    Options options_;
    std::function<void(const std::string&)> warn_;
    PlayerIdentity identity_;
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::deque<std::string> outbox_;
    bool dirty_ = false; // the outbox file lags the queue
    bool stop_ = false;
    std::optional<Answer> last_;
    std::uint64_t accepted_ = 0;
    std::deque<std::string> fetches_; // boards asked for, not yet fetched
    bool fetching_ = false;
    std::vector<Fetched> fetched_;
    std::thread worker_;
    std::thread reader_;
};

} // namespace boards
