#pragma once
// The boards' storage on either database: players, verified runs with their replays, and
// each player's best run on each board ("1" ... the level count, game::kLevelCount,
// "daily:YYYY-MM-DD").

#include "server/Database.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct BoardEntry {
    std::int64_t rank = 0;
    std::string player; // never shown: the key of a player's window
    std::string name;
    std::int64_t score = 0;
    double seconds = 0.0;
    std::int64_t run = 0;
};

struct NewRun {
    std::string player;
    std::string secretHash;
    std::string name;
    int level = 0;
    std::int64_t score = 0;
    double seconds = 0.0;
    std::int64_t frames = 0;
    std::string replayHash;
    std::string replay;
    std::string daily; // the daily board it also stands on, or empty
};

struct Submitted {
    enum class Kind { Stored, Duplicate, OtherPlayer, WrongSecret } kind = Kind::Stored;
    std::int64_t run = 0;
    int level = 0;
    std::int64_t score = 0;
    double seconds = 0.0;
    std::int64_t rank = 0;
};

// What the pruning job keeps: every run of the last `keepDays`; after that, a run that
// stands on no board is removed, and one that stands on a board keeps its row (the board
// names it) but its replay only while it stands within the board's best `keepTop`.
struct PruneOptions {
    double keepDays = 7;
    std::int64_t keepTop = 1000;
    std::int64_t batch = 1000; // runs a transaction: the server's writes wait no longer
};
struct Pruned {
    std::int64_t runsRemoved = 0, replaysDropped = 0, batches = 0;
    std::int64_t runsLeft = 0, replayBytesLeft = 0;
};

class Boards {
  public:
    // Brings the schema up to date (every migration in one transaction each, under a lock
    // when several processes start at once on PostgreSQL).
    explicit Boards(Database& db);
    static int SchemaVersion();

    // Unknown players fit any secret; they are made by their first stored run.
    bool SecretFits(const std::string& player, const std::string& secretHash);
    // The run stored with this replay, if any (the same replay twice counts once).
    std::optional<Submitted> FindReplay(const std::string& replayHash, const std::string& player);
    // Committed when this returns Stored: runs sent at once from several threads share a
    // transaction and its commit (group commit), each undone alone if refused.
    Submitted Submit(const NewRun& run);

    std::vector<BoardEntry> Board(const std::string& board, int limit, std::int64_t offset);
    // The board's best `limit` entries in one read, players included (the boards' cache).
    std::vector<BoardEntry> Top(const std::string& board, std::int64_t limit);
    // The player's place on the board, 1 the best; nullopt when they have no run there.
    std::optional<std::int64_t> Rank(const std::string& board, const std::string& player);
    // The stored replay; "" once pruned, nullopt when there is no such run.
    std::optional<std::string> Replay(std::int64_t run);
    Pruned Prune(const PruneOptions& options);
    std::int64_t RunCount();

  private:
    struct Pending {
        const NewRun* run = nullptr;
        Submitted result;
        std::exception_ptr error;
        bool done = false;
    };
    static constexpr std::size_t kBatchMax = 64;
    Submitted SubmitIn(SqlConnection& c, const NewRun& run, std::int64_t now);
    void CommitBatch(const std::vector<Pending*>& batch);

    Database& db_;
    std::mutex queueLock_;
    std::condition_variable committed_;
    std::deque<Pending*> waiting_;
    int committing_ = 0;
    int maxCommitting_ = 1;
};

} // namespace server
