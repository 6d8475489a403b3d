// SQLite: one file in WAL mode, one writer connection and a few readers (WAL lets readers
// go on while the writer commits). Every commit is synchronous: a run the server has
// acknowledged survives the process being killed, and the machine losing power.

#include "server/Database.h"

#include <sqlite3.h>

#include <condition_variable>
#include <map>
#include <mutex>

namespace server {

namespace {

// Runs named SQL statements on one SQLite file and lends its connections to one borrower at a
// time. The URL picks the backend, opening makes the writer and then the readers, and Take and
// Give bracket each use. The handles are opened without SQLite's own mutex, so this lending is
// what keeps two threads off one handle and its statement cache. A connection reports failure by
// throwing, while opening reports it through a false or null result and an error text.
class SqliteConnection : public SqlConnection {
  public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override {
        for (auto& [name, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // not halfway through, where a read transaction turning into a write can fail as busy.
    void Begin(bool write) override { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override {
        // Autocommit is off only inside a transaction, so calling this with none open does
        // nothing. The result is ignored and nothing is thrown.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Savepoint() override { Exec("SAVEPOINT one_run"); }
    void ReleaseSavepoint() override { Exec("RELEASE one_run"); }
    void RollbackToSavepoint() override {
        // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE. Some
        // errors make SQLite roll back the whole transaction by itself; the savepoint is then gone
        // and both commands would fail.
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK TO one_run; RELEASE one_run");
    }
    void Script(const std::string& sql) override { Exec(sql.c_str()); }

    // Parameters go by position: params[0] fills $1. Every value comes back as text, or nullopt
    // for NULL, so an empty string and NULL stay distinct.
    std::vector<SqlRow> Run(const Statement& statement,
                            const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = Prepared(statement);
        sqlite3_reset(stmt);
        // A reset keeps the old bindings; clearing them makes a parameter left out read as NULL,
        // not as the previous call's value.
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            if (const auto* n = std::get_if<std::int64_t>(&params[i]))
                sqlite3_bind_int64(stmt, at, *n);
            else if (const auto* d = std::get_if<double>(&params[i]))
                sqlite3_bind_double(stmt, at, *d);
            else {
                const std::string& s = std::get<std::string>(params[i]);
                sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Copied before the reset, since later calls on the connection may overwrite
                // SQLite's message.
                const std::string why = sqlite3_errmsg(db_);
                const int code = sqlite3_extended_errcode(db_);
                sqlite3_reset(stmt);
                // Only a duplicate key becomes SqlConflict, which callers can catch apart; other
                // constraint failures, such as a foreign key, end as the runtime_error below.
                if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
                    throw SqlConflict(why);
                throw std::runtime_error(std::string("sqlite: ") + statement.name + ": " + why);
            }
            SqlRow row;
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    // The text is fetched before its byte count, because the fetch may convert the
                    // value: an integer 42 arrives as "42", two bytes.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(
                        std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

  private:
    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string why = message != nullptr ? message : "error";
            sqlite3_free(message);
            throw std::runtime_error("sqlite: " + why);
        }
    }
    // The cache is keyed by name alone, so a name must stand for one SQL text; a second text under
    // the same name would run the first.
    sqlite3_stmt* Prepared(const Statement& statement) {
        if (auto it = statements_.find(statement.name); it != statements_.end()) return it->second;
        // The queries are written with PostgreSQL's $N; SQLite reads ?N the same way.
        std::string sql = statement.sql;
        for (std::size_t i = 0; i < sql.size(); ++i)
            if (sql[i] == '$' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9')
                sql[i] = '?';
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: cannot prepare ") + statement.name +
                                     ": " + sqlite3_errmsg(db_));
        // Stored only once prepared, so a statement that failed is tried afresh next time.
        statements_.emplace(statement.name, stmt);
        return stmt;
    }
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase : public Database {
  public:
    std::string dialect() const override { return "sqlite"; }

    // The writer comes first: it creates the file and switches it to WAL, while a read-only open
    // cannot create anything.
    bool Open(const std::string& path, int readers, std::string& error) {
        auto open = [&](bool write) -> std::unique_ptr<SqliteConnection> {
            sqlite3* db = nullptr;
            const int flags =
                (write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                SQLITE_OPEN_NOMUTEX;
            if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
                error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
                // A failed open can still hand back a handle, which has to be closed; closing null
                // does nothing.
                sqlite3_close_v2(db);
                return nullptr;
            }
            // Another process on the same file (a second server, a backup) waits its turn.
            sqlite3_busy_timeout(db, 5000);
            auto c = std::make_unique<SqliteConnection>(db);
            try {
                if (write)
                    c->Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                              "PRAGMA foreign_keys=ON;");
            } catch (const std::exception& e) {
                error = e.what();
                return nullptr;
            }
            return c;
        };
        writer_ = open(true);
        if (!writer_) return false;
        for (int i = 0; i < readers; ++i) {
            auto r = open(false);
            if (!r) return false;
            free_.push_back(r.get());
            readers_.push_back(std::move(r));
        }
        return true;
    }

  protected:
    // Blocks until a connection is free. The writer's mutex stays locked until Give, so the same
    // thread must give the writer back, and must not take it again before that.
    SqlConnection* Take(bool write) override {
        if (write) {
            writerLock_.lock();
            return writer_.get();
        }
        std::unique_lock lock(m_);
        ready_.wait(lock, [&] { return !free_.empty(); });
        SqlConnection* c = free_.back();
        free_.pop_back();
        return c;
    }
    void Give(SqlConnection* c, bool write) override {
        // Done while the connection is still held, so the next borrower starts outside any
        // transaction.
        c->Rollback(); // a transaction an exception left open ends here
        if (write) {
            writerLock_.unlock();
            return;
        }
        {
            std::lock_guard lock(m_);
            free_.push_back(c);
        }
        ready_.notify_one();
    }

  private:
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex writerLock_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
    // Idle readers, borrowed from readers_, which owns them; guarded by m_.
    std::vector<SqlConnection*> free_;
    std::mutex m_;
    std::condition_variable ready_;
};

} // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, int connections, std::string& error) {
    auto db = std::make_unique<SqliteDatabase>();
    // The count is for readers, with the writer on top: 4 opens five handles. At least one is
    // needed, or a read would wait forever in Take.
    if (!db->Open(path, connections < 1 ? 1 : connections, error)) return nullptr;
    return db;
}

std::unique_ptr<Database> OpenDatabase(const std::string& url, int connections,
                                       std::string& error) {
    // rfind from position 0 matches only a prefix; "sqlite:runs.db" leaves "runs.db" once its 7
    // characters are cut.
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) {
            error = "--db sqlite:PATH needs a file";
            return nullptr;
        }
        return OpenSqlite(path, connections, error);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgres(url, connections, error);
    error = "--db takes sqlite:PATH or postgresql://...";
    return nullptr;
}

} // namespace server
