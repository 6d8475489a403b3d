#pragma once
// The boards a process serves from memory: for each board that is being read, its best
// entries (up to a bound) in order, so that the top ten and a player's own window are
// answered without the database. A run this process stores is applied at once; runs other
// processes store show when the board is read again from the database, at most `ttl` after
// the last read of it, in the background while the copy in hand goes on serving.

#include "server/Boards.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

class BoardCache {
  public:
    // Reads a board's best `limit` entries from the database, players included.
    using Loader = std::function<std::vector<BoardEntry>(const std::string& board, std::int64_t)>;
    // ttl 0: nothing is kept, every read goes to the database.
    BoardCache(Loader load, std::chrono::milliseconds ttl, std::size_t entries);
    ~BoardCache();
    BoardCache(const BoardCache&) = delete;
    BoardCache& operator=(const BoardCache&) = delete;

    struct Page {
        bool aroundKnown = false;               // with `around`: whether they stand on it
        std::optional<std::int64_t> playerRank; // 1 the best
        std::vector<BoardEntry> entries;        // ranks filled in
    };
    // The page as the database would give it: `limit` entries from the top, or around
    // `around` (empty: none). nullopt when memory cannot answer it (the board is being read
    // for the first time, or the player stands below the entries kept): ask the database.
    std::optional<Page> Read(const std::string& board, int limit, const std::string& around);

    // A run this process committed: on `board` the player's best is now at least this
    // run, as the database keeps it (a better score, or as good and earlier). Their name
    // is the run's on every board held.
    void Stored(const std::string& board, const BoardEntry& run);

  private:
    struct Snapshot {
        std::vector<BoardEntry> entries; // best first; rank is not kept, it is the place
        std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>> best; // score, run
        bool complete = false; // every entry of the board, not only its best ones
    };
    struct State {
        std::shared_ptr<Snapshot> snapshot; // null until the first read from the database
        std::chrono::steady_clock::time_point loaded, lastRead;
        bool loading = false;
        std::vector<BoardEntry> duringLoad; // runs stored while a read was in flight
    };
    static void Apply(Snapshot& s, const BoardEntry& run, std::size_t cap);
    std::shared_ptr<Snapshot> Load(const std::string& board);
    void Install(const std::string& board, std::shared_ptr<Snapshot> fresh);
    void Refresh();

    Loader load_;
    std::chrono::milliseconds ttl_;
    std::size_t cap_;
    std::mutex m_;
    std::condition_variable wake_;
    std::map<std::string, State> boards_;
    std::vector<std::string> stale_; // boards the refresher reads again
    bool stop_ = false;
    std::thread refresher_;
};

} // namespace server
