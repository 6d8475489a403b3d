// PostgreSQL through libpqxx: a pool of connections, each preparing a statement the first
// time it runs one. Many server processes share one database; its transactions and unique
// keys keep their boards consistent.

#include "server/Database.h"

#include <pqxx/pqxx>

#include <condition_variable>
#include <mutex>
#include <set>

namespace server {

namespace {

// Maps SqlConnection's calls onto libpqxx transactions and shares a fixed set of connections
// between threads. A lease takes a connection, waiting until one is free; Begin, Run and Commit
// work on it, and giving it back rolls back whatever was left uncommitted. One lease holds a
// connection at a time, so its transaction state needs no lock; the mutex guards the pool's lists.
class PostgresConnection : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& url) : c_(url) {}
    void Begin(bool) override { work_ = std::make_unique<pqxx::work>(c_); }
    void Commit() override {
        // A savepoint still open here is undone, not kept: ReleaseSavepoint has to come before
        // Commit for its work to count.
        sub_.reset();
        if (work_) work_->commit();
        work_.reset();
    }
    void Rollback() override {
        sub_.reset();
        if (work_) work_->abort();
        work_.reset();
    }
    // Needs an open transaction: work_ is dereferenced unchecked.
    void Savepoint() override { sub_ = std::make_unique<pqxx::subtransaction>(*work_, "one_run"); }
    void ReleaseSavepoint() override {
        if (sub_) sub_->commit();
        sub_.reset();
    }
    void RollbackToSavepoint() override {
        if (sub_) sub_->abort();
        sub_.reset();
    }
    void Script(const std::string& sql) override {
        if (work_)
            work_->exec(sql);
        else
            pqxx::nontransaction(c_).exec(sql);
    }
    std::vector<SqlRow> Run(const Statement& statement,
                            const std::vector<SqlValue>& params) override {
        // Prepared statements belong to the session and outlive a rollback, so the name stays
        // valid across transactions. It is recorded only after prepare succeeds; a failed one is
        // tried again next time.
        if (!prepared_.count(statement.name)) {
            c_.prepare(statement.name, statement.sql);
            prepared_.insert(statement.name);
        }
        // Parameters travel as text and the server converts them to the types the query expects.
        // For doubles, std::to_string would keep six decimals (0.1234567 becomes 0.123457);
        // pqxx::to_string keeps the value exact.
        std::vector<std::string> text;
        text.reserve(params.size());
        for (const auto& p : params) {
            if (const auto* n = std::get_if<std::int64_t>(&p))
                text.push_back(std::to_string(*n));
            else if (const auto* d = std::get_if<double>(&p))
                text.push_back(pqxx::to_string(*d));
            else
                text.push_back(std::get<std::string>(p));
        }
        pqxx::result result;
        try {
            auto run = [&](pqxx::transaction_base& t) {
                return t.exec_prepared(statement.name, pqxx::prepare::make_dynamic_params(text));
            };
            // The innermost scope must run the statement: libpqxx refuses work on a transaction
            // while a subtransaction is open on it. With neither open, the statement commits by
            // itself.
            if (sub_) {
                result = run(*sub_);
            } else if (work_) {
                result = run(*work_);
            } else {
                pqxx::nontransaction t(c_);
                result = run(t);
            }
        } catch (const pqxx::unique_violation& e) {
            // Within a savepoint the caller rolls back to it; otherwise the whole
            // transaction is aborted already.
            if (!sub_) work_.reset();
            throw SqlConflict(e.what());
        }
        std::vector<SqlRow> rows;
        rows.reserve(result.size());
        for (const auto& r : result) {
            SqlRow row;
            for (const auto& f : r)
                row.emplace_back(f.is_null() ? std::nullopt
                                             : std::optional<std::string>(f.c_str()));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    bool broken() const { return !c_.is_open(); }

  private:
    pqxx::connection c_;
    std::unique_ptr<pqxx::work> work_;
    std::unique_ptr<pqxx::subtransaction> sub_; // declared after work_: ends before it
    // Starts empty with each new connection object, matching a new session that has nothing
    // prepared.
    std::set<std::string> prepared_;
};

class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}
    std::string dialect() const override { return "postgresql"; }

    bool Open(int connections, std::string& error) {
        try {
            for (int i = 0; i < connections; ++i) {
                all_.push_back(std::make_unique<PostgresConnection>(url_));
                free_.push_back(all_.back().get());
            }
        } catch (const std::exception& e) {
            error = std::string("cannot connect to PostgreSQL: ") + e.what();
            return false;
        }
        return true;
    }

  protected:
    SqlConnection* Take(bool) override {
        std::unique_lock lock(m_);
        // Waits without a time limit, so a thread already holding a lease should not take a
        // second: with one connection it would wait for itself.
        ready_.wait(lock, [&] { return !free_.empty(); });
        PostgresConnection* c = free_.back();
        free_.pop_back();
        // Connecting can be slow, so it happens unlocked; c is already off free_, so no other
        // thread can reach it. If connecting fails, the old object returns to the list and a
        // waiter is woken, so the pool never shrinks.
        if (c->broken()) {
            // The database restarted or dropped us: a fresh connection in its place.
            lock.unlock();
            try {
                auto fresh = std::make_unique<PostgresConnection>(url_);
                lock.lock();
                for (auto& slot : all_)
                    if (slot.get() == c) slot = std::move(fresh), c = slot.get();
            } catch (...) {
                lock.lock();
                free_.push_back(c);
                ready_.notify_one();
                throw;
            }
        }
        return c;
    }
    void Give(SqlConnection* c, bool) override {
        // Runs from the lease's destructor, where an escaping exception would end the process.
        // After a commit the rollback finds nothing open and does nothing.
        try {
            c->Rollback();
        } catch (...) {
        }
        {
            std::lock_guard lock(m_);
            free_.push_back(static_cast<PostgresConnection*>(c));
        }
        ready_.notify_one();
    }

  private:
    std::string url_;
    // Owns the connections; free_ only points into it.
    std::vector<std::unique_ptr<PostgresConnection>> all_;
    std::vector<PostgresConnection*> free_;
    std::mutex m_;
    std::condition_variable ready_;
};

} // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int connections,
                                       std::string& error) {
    auto db = std::make_unique<PostgresDatabase>(url);
    // At least one connection: an empty pool would open successfully, then leave every Take
    // waiting forever.
    if (!db->Open(connections < 1 ? 1 : connections, error)) return nullptr;
    return db;
}

} // namespace server
