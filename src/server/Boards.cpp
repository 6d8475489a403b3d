#include "server/Boards.h"

#include <chrono>

namespace server {

namespace {

// The schema's history: a database at version N runs the steps after N, in order. A step
// is never edited once shipped; a change is a new step.
struct Migration {
    int version;
    const char* sqlite;
    const char* postgresql;
};

const Migration kMigrations[] = {
    {1,
     R"(CREATE TABLE players (
            id TEXT PRIMARY KEY,
            secret_hash TEXT NOT NULL,
            name TEXT NOT NULL,
            created BIGINT NOT NULL);
        CREATE TABLE runs (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            player TEXT NOT NULL REFERENCES players(id),
            level INTEGER NOT NULL,
            score BIGINT NOT NULL,
            seconds DOUBLE PRECISION NOT NULL,
            frames BIGINT NOT NULL,
            replay_hash TEXT NOT NULL UNIQUE,
            replay TEXT NOT NULL,
            submitted BIGINT NOT NULL);
        CREATE TABLE bests (
            board TEXT NOT NULL,
            player TEXT NOT NULL REFERENCES players(id),
            score BIGINT NOT NULL,
            seconds DOUBLE PRECISION NOT NULL,
            run BIGINT NOT NULL REFERENCES runs(id),
            PRIMARY KEY (board, player));
        CREATE INDEX bests_rank ON bests (board, score DESC, run);)",
     R"(CREATE TABLE players (
            id TEXT PRIMARY KEY,
            secret_hash TEXT NOT NULL,
            name TEXT NOT NULL,
            created BIGINT NOT NULL);
        CREATE TABLE runs (
            id BIGSERIAL PRIMARY KEY,
            player TEXT NOT NULL REFERENCES players(id),
            level INTEGER NOT NULL,
            score BIGINT NOT NULL,
            seconds DOUBLE PRECISION NOT NULL,
            frames BIGINT NOT NULL,
            replay_hash TEXT NOT NULL UNIQUE,
            replay TEXT NOT NULL,
            submitted BIGINT NOT NULL);
        CREATE TABLE bests (
            board TEXT NOT NULL,
            player TEXT NOT NULL REFERENCES players(id),
            score BIGINT NOT NULL,
            seconds DOUBLE PRECISION NOT NULL,
            run BIGINT NOT NULL REFERENCES runs(id),
            PRIMARY KEY (board, player));
        CREATE INDEX bests_rank ON bests (board, score DESC, run);)"},
    // The pruning job: a run's replay dropped (pruned is when), found by the runs not yet
    // pruned in the order they came, and whether a run stands on a board by its id.
    {2,
     R"(ALTER TABLE runs ADD COLUMN pruned BIGINT NOT NULL DEFAULT 0;
        CREATE INDEX runs_unpruned ON runs (submitted, id) WHERE pruned = 0;
        CREATE INDEX bests_run ON bests (run);)",
     R"(ALTER TABLE runs ADD COLUMN pruned BIGINT NOT NULL DEFAULT 0;
        CREATE INDEX runs_unpruned ON runs (submitted, id) WHERE pruned = 0;
        CREATE INDEX bests_run ON bests (run);)"},
};

const Statement kVersion{"schema_version",
                         "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"};
const Statement kNoteVersion{"schema_note",
                             "INSERT INTO schema_migrations (version, applied) VALUES ($1, $2)"};
const Statement kPlayer{"player_secret", "SELECT secret_hash FROM players WHERE id = $1"};
const Statement kAddPlayer{"player_add", "INSERT INTO players (id, secret_hash, name, created) "
                                         "VALUES ($1, $2, $3, $4) ON CONFLICT (id) DO NOTHING"};
const Statement kRename{"player_rename",
                        "UPDATE players SET name = $2 WHERE id = $1 AND name <> $2"};
const Statement kFindReplay{"run_by_replay", "SELECT id, player, level, score, seconds FROM runs "
                                             "WHERE replay_hash = $1"};
const Statement kAddRun{"run_add",
                        "INSERT INTO runs (player, level, score, seconds, frames, replay_hash, "
                        "replay, submitted) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id"};
// A player's best stays unless the new run beats it; a tie keeps the earlier run.
const Statement kBest{"best_raise",
                      "INSERT INTO bests (board, player, score, seconds, run) "
                      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (board, player) DO UPDATE SET "
                      "score = excluded.score, seconds = excluded.seconds, run = excluded.run "
                      "WHERE excluded.score > bests.score"};
// Ahead of a score: every other player's best that is higher, or as high and earlier.
const Statement kAhead{"rank_ahead",
                       "SELECT COUNT(*) FROM bests WHERE board = $1 AND player <> $2 AND "
                       "(score > $3 OR (score = $3 AND run < $4))"};
const Statement kBestOf{"best_of", "SELECT score, run FROM bests WHERE board = $1 AND player = $2"};
const Statement kBoard{"board_page", "SELECT p.name, b.score, b.seconds, b.run FROM bests b "
                                     "JOIN players p ON p.id = b.player WHERE b.board = $1 "
                                     "ORDER BY b.score DESC, b.run ASC LIMIT $2 OFFSET $3"};
const Statement kTop{"board_top", "SELECT b.player, p.name, b.score, b.seconds, b.run FROM bests b "
                                  "JOIN players p ON p.id = b.player WHERE b.board = $1 "
                                  "ORDER BY b.score DESC, b.run ASC LIMIT $2"};
const Statement kReplay{"run_replay", "SELECT replay FROM runs WHERE id = $1"};
const Statement kSizes{"run_sizes", "SELECT COUNT(*), COALESCE(SUM(LENGTH(replay)), 0) FROM runs"};
const Statement kRunCount{"run_count", "SELECT COUNT(*) FROM runs"};

// Pruning, a batch at a time in the order the runs came ($2, $3: after this run; $4, $5:
// up to this one). A run stands within the top N of a board when fewer than N of that
// board's entries are ahead of it (counted no further than N).
#define FIVELANES_PRUNE_RANGE                                                                      \
    " pruned = 0 AND submitted <= $1 AND (submitted > $2 OR (submitted = $2 AND id > $3)) AND "    \
    "(submitted < $4 OR (submitted = $4 AND id <= $5)) "
const Statement kPruneNext{"prune_next",
                           "SELECT submitted, id FROM runs WHERE pruned = 0 AND submitted <= $1 "
                           "AND (submitted > $2 OR (submitted = $2 AND id > $3)) "
                           "ORDER BY submitted, id LIMIT $4"};
const Statement kPruneRows{"prune_rows",
                           "DELETE FROM runs WHERE" FIVELANES_PRUNE_RANGE
                           "AND NOT EXISTS (SELECT 1 FROM bests b WHERE b.run = runs.id)"};
const Statement kPruneReplays{
    "prune_replays",
    "UPDATE runs SET replay = '', pruned = $6 WHERE" FIVELANES_PRUNE_RANGE
    "AND NOT EXISTS (SELECT 1 FROM bests b WHERE b.run = runs.id AND "
    "(SELECT COUNT(*) FROM (SELECT 1 FROM bests a WHERE a.board = b.board AND "
    "(a.score > b.score OR (a.score = b.score AND a.run < b.run)) LIMIT $7) ahead) < $7)"};
const Statement kPruneCount{"prune_count", "SELECT COUNT(*) FROM runs WHERE" FIVELANES_PRUNE_RANGE};
#undef FIVELANES_PRUNE_RANGE

std::int64_t Int(const std::optional<std::string>& s) {
    return s ? std::stoll(*s) : 0;
}
double Real(const std::optional<std::string>& s) {
    return s ? std::stod(*s) : 0.0;
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Ahead(SqlConnection& c, const std::string& board, const std::string& player,
                   std::int64_t score, std::int64_t run) {
    return Int(c.Run(kAhead, {board, player, score, run}).at(0).at(0));
}

} // namespace

int Boards::SchemaVersion() {
    return kMigrations[std::size(kMigrations) - 1].version;
}

Boards::Boards(Database& db) : db_(db) {
    // SQLite has one writer; on PostgreSQL a few batches commit side by side.
    maxCommitting_ = db_.dialect() == "postgresql" ? 4 : 1;
    Database::Lease c(db_, true);
    const bool postgres = db_.dialect() == "postgresql";
    c->Begin(true);
    // Two processes starting on one database at once: the second waits for the first's
    // migrations, then finds nothing left to do.
    if (postgres) c->Script("SELECT pg_advisory_xact_lock(8140025)");
    c->Script("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
              "applied BIGINT NOT NULL)");
    const std::int64_t at = Int(c->Run(kVersion).at(0).at(0));
    for (const Migration& m : kMigrations) {
        if (m.version <= at) continue;
        c->Script(postgres ? m.postgresql : m.sqlite);
        c->Run(kNoteVersion, {std::int64_t{m.version}, Now()});
    }
    if (at > SchemaVersion()) {
        c->Rollback();
        throw std::runtime_error("the database's schema (version " + std::to_string(at) +
                                 ") is newer than this server's (" +
                                 std::to_string(SchemaVersion()) + ")");
    }
    c->Commit();
}

bool Boards::SecretFits(const std::string& player, const std::string& secretHash) {
    Database::Lease c(db_, false);
    const auto rows = c->Run(kPlayer, {player});
    return rows.empty() || rows[0][0] == secretHash;
}

namespace {
std::optional<Submitted> Found(SqlConnection& c, const std::string& replayHash,
                               const std::string& player) {
    const auto rows = c.Run(kFindReplay, {replayHash});
    if (rows.empty()) return std::nullopt;
    Submitted s;
    s.kind = rows[0][1] == player ? Submitted::Kind::Duplicate : Submitted::Kind::OtherPlayer;
    s.run = Int(rows[0][0]);
    s.level = static_cast<int>(Int(rows[0][2]));
    s.score = Int(rows[0][3]);
    s.seconds = Real(rows[0][4]);
    s.rank = Ahead(c, std::to_string(s.level), rows[0][1].value_or(""), s.score, s.run) + 1;
    return s;
}
} // namespace

std::optional<Submitted> Boards::FindReplay(const std::string& replayHash,
                                            const std::string& player) {
    Database::Lease c(db_, false);
    return Found(*c, replayHash, player);
}

// One run's statements inside the batch's transaction, under a savepoint of its own: a
// run refused here (a wrong secret, a replay stored already) leaves nothing behind.
Submitted Boards::SubmitIn(SqlConnection& c, const NewRun& run, std::int64_t now) {
    c.Run(kAddPlayer, {run.player, run.secretHash, run.name, now});
    const auto secret = c.Run(kPlayer, {run.player});
    if (secret.empty() || secret[0][0] != run.secretHash) {
        c.RollbackToSavepoint();
        Submitted s;
        s.kind = Submitted::Kind::WrongSecret;
        return s;
    }
    c.Run(kRename, {run.player, run.name});
    if (auto found = Found(c, run.replayHash, run.player)) {
        c.RollbackToSavepoint();
        return *found;
    }
    Submitted s;
    s.run = Int(c.Run(kAddRun, {run.player, std::int64_t{run.level}, run.score, run.seconds,
                                run.frames, run.replayHash, run.replay, now})
                    .at(0)
                    .at(0));
    s.level = run.level;
    s.score = run.score;
    s.seconds = run.seconds;
    const std::string board = std::to_string(run.level);
    c.Run(kBest, {board, run.player, run.score, run.seconds, s.run});
    if (!run.daily.empty()) c.Run(kBest, {run.daily, run.player, run.score, run.seconds, s.run});
    s.rank = Ahead(c, board, run.player, run.score, s.run) + 1;
    c.ReleaseSavepoint();
    return s;
}

// Every run waiting when the write connection comes free goes into one transaction with
// one commit (one fsync), and each is answered only once that commit has returned: a run
// is never acknowledged before it is durable, and a batch is kept whole or not at all.
void Boards::CommitBatch(const std::vector<Pending*>& batch) {
    try {
        Database::Lease c(db_, true);
        c->Begin(true);
        const std::int64_t now = Now();
        for (Pending* p : batch) {
            for (int attempt = 0;; ++attempt) {
                c->Savepoint();
                try {
                    p->result = SubmitIn(*c, *p->run, now);
                    break;
                } catch (const SqlConflict&) {
                    // Another process stored the same replay (or made the player) a moment
                    // before: played again, the run finds it.
                    c->RollbackToSavepoint();
                    if (attempt >= 2) {
                        p->error = std::current_exception();
                        break;
                    }
                } catch (...) {
                    c->RollbackToSavepoint();
                    p->error = std::current_exception();
                    break;
                }
            }
        }
        c->Commit();
    } catch (...) {
        // The transaction is gone (a deadlock with another process's batch, a lost
        // connection): none of its runs is acknowledged, and each is tried again alone. A
        // run whose commit did reach the database before the loss finds itself stored.
        if (batch.size() == 1) {
            batch[0]->error = std::current_exception();
            return;
        }
        for (Pending* p : batch) {
            p->error = nullptr;
            CommitBatch({p});
        }
    }
}

Submitted Boards::Submit(const NewRun& run) {
    Pending mine;
    mine.run = &run;
    std::unique_lock lock(queueLock_);
    waiting_.push_back(&mine);
    while (!mine.done) {
        if (committing_ < maxCommitting_ && !waiting_.empty()) {
            ++committing_;
            std::vector<Pending*> batch;
            while (!waiting_.empty() && batch.size() < kBatchMax) {
                batch.push_back(waiting_.front());
                waiting_.pop_front();
            }
            lock.unlock();
            CommitBatch(batch);
            lock.lock();
            for (Pending* p : batch)
                p->done = true;
            --committing_;
            committed_.notify_all();
        } else {
            committed_.wait(lock);
        }
    }
    lock.unlock();
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.result;
}

std::vector<BoardEntry> Boards::Board(const std::string& board, int limit, std::int64_t offset) {
    Database::Lease c(db_, false);
    std::vector<BoardEntry> out;
    std::int64_t rank = offset;
    for (const auto& row : c->Run(kBoard, {board, std::int64_t{limit}, offset})) {
        BoardEntry e;
        e.rank = ++rank;
        e.name = row[0].value_or("");
        e.score = Int(row[1]);
        e.seconds = Real(row[2]);
        e.run = Int(row[3]);
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<BoardEntry> Boards::Top(const std::string& board, std::int64_t limit) {
    Database::Lease c(db_, false);
    std::vector<BoardEntry> out;
    const auto rows = c->Run(kTop, {board, limit});
    out.reserve(rows.size());
    for (const auto& row : rows) {
        BoardEntry e;
        e.rank = static_cast<std::int64_t>(out.size()) + 1;
        e.player = row[0].value_or("");
        e.name = row[1].value_or("");
        e.score = Int(row[2]);
        e.seconds = Real(row[3]);
        e.run = Int(row[4]);
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<std::int64_t> Boards::Rank(const std::string& board, const std::string& player) {
    Database::Lease c(db_, false);
    const auto rows = c->Run(kBestOf, {board, player});
    if (rows.empty()) return std::nullopt;
    return Ahead(*c, board, player, Int(rows[0][0]), Int(rows[0][1])) + 1;
}

std::optional<std::string> Boards::Replay(std::int64_t run) {
    Database::Lease c(db_, false);
    const auto rows = c->Run(kReplay, {run});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    return *rows[0][0];
}

std::int64_t Boards::RunCount() {
    Database::Lease c(db_, false);
    return Int(c->Run(kRunCount).at(0).at(0));
}

Pruned Boards::Prune(const PruneOptions& o) {
    Pruned out;
    const std::int64_t now = Now();
    const std::int64_t cut = now - static_cast<std::int64_t>(o.keepDays * 86400.0);
    std::int64_t afterAt = -1, afterId = 0;
    for (;;) {
        Database::Lease c(db_, true);
        c->Begin(true);
        const auto rows = c->Run(kPruneNext, {cut, afterAt, afterId, o.batch});
        if (rows.empty()) {
            c->Rollback();
            break;
        }
        const std::int64_t lastAt = Int(rows.back()[0]), lastId = Int(rows.back()[1]);
        const std::vector<SqlValue> range{cut, afterAt, afterId, lastAt, lastId};
        auto left = [&] { return Int(c->Run(kPruneCount, range).at(0).at(0)); };
        const std::int64_t candidates = left();
        c->Run(kPruneRows, range);
        const std::int64_t onBoards = left();
        std::vector<SqlValue> replays = range;
        replays.insert(replays.end(), {now, o.keepTop});
        c->Run(kPruneReplays, replays);
        const std::int64_t kept = left();
        c->Commit();
        out.runsRemoved += candidates - onBoards;
        out.replaysDropped += onBoards - kept;
        out.batches += 1;
        afterAt = lastAt;
        afterId = lastId;
    }
    Database::Lease c(db_, false);
    const auto sizes = c->Run(kSizes).at(0);
    out.runsLeft = Int(sizes[0]);
    out.replayBytesLeft = Int(sizes[1]);
    return out;
}

} // namespace server
