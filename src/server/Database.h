#pragma once
// The one thing the boards need of a database: named, prepared statements run in
// transactions on a connection. SQLite and PostgreSQL stand behind it; the schema, its
// migrations and every query are the same for both (Boards.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

using SqlValue = std::variant<std::int64_t, double, std::string>;
using SqlRow = std::vector<std::optional<std::string>>; // a column's text; null as nullopt

// A query written once with $1, $2 ... placeholders, prepared on each connection the first
// time it runs there and kept (the name is the key: one name, one text).
struct Statement {
    const char* name;
    const char* sql;
};

// A unique key refused the row (another process stored the same replay first).
struct SqlConflict : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    virtual void Begin(bool write) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // A savepoint inside the open transaction: one run of a batch undone without the rest.
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    virtual void RollbackToSavepoint() = 0;
    virtual std::vector<SqlRow> Run(const Statement& statement,
                                    const std::vector<SqlValue>& params = {}) = 0;
    // Plain text of the schema's migrations (no parameters, several statements).
    virtual void Script(const std::string& sql) = 0;
};

// Connections for any number of threads: each takes one for a transaction and gives it back.
class Database {
  public:
    virtual ~Database() = default;
    // "sqlite" or "postgresql": the migrations differ only in a few column types.
    virtual std::string dialect() const = 0;
    // The write connection or a reader; held until the lease ends.
    class Lease {
      public:
        Lease(Database& db, bool write) : db_(&db), write_(write), c_(db.Take(write)) {}
        ~Lease() { db_->Give(c_, write_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection* operator->() const { return c_; }
        SqlConnection& operator*() const { return *c_; }

      private:
        Database* db_;
        bool write_;
        SqlConnection* c_;
    };

  protected:
    virtual SqlConnection* Take(bool write) = 0;
    virtual void Give(SqlConnection* c, bool write) = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); null with `error` otherwise.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int connections, std::string& error);
std::unique_ptr<Database> OpenSqlite(const std::string& path, int connections, std::string& error);
std::unique_ptr<Database> OpenPostgres(const std::string& url, int connections, std::string& error);

} // namespace server
