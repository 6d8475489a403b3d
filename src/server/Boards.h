#pragma once
// The boards' storage on either database: players, verified runs with their replays, and
// each player's best run on each board ("1" ... "10" for the levels, "daily:YYYY-MM-DD").

#include "server/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct BoardEntry {
    std::int64_t rank = 0;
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
    // One transaction; the run is committed when this returns Stored.
    Submitted Submit(const NewRun& run);

    std::vector<BoardEntry> Board(const std::string& board, int limit, std::int64_t offset);
    // The player's place on the board, 1 the best; nullopt when they have no run there.
    std::optional<std::int64_t> Rank(const std::string& board, const std::string& player);
    std::optional<std::string> Replay(std::int64_t run);
    std::int64_t RunCount();

  private:
    Database& db_;
};

} // namespace server
