// Runs sent at once share a transaction and its commit; each is still kept or refused on
// its own, and none is answered before the commit that holds it has returned.

#include "server/Boards.h"

#include "ServerFixture.h"

#include <atomic>
#include <map>

namespace {

using namespace server;

// SQLite under a wrapper that counts commits and can hold the next one back (the runs
// sent meanwhile wait for the one after it) or make every commit fail.
class CountingDatabase : public Database {
  public:
    explicit CountingDatabase(std::unique_ptr<Database> inner) : inner_(std::move(inner)) {}
    std::string dialect() const override { return inner_->dialect(); }
    std::atomic<int> commits{0}, committedRuns{0};
    std::atomic<bool> holdNext{false}, failCommits{false};

  protected:
    class Counted : public SqlConnection {
      public:
        Counted(CountingDatabase& db, bool write) : db_(db), lease_(*db.inner_, write) {}
        void Begin(bool write) override {
            lease_->Begin(write);
            runs_ = 0;
        }
        void Commit() override {
            ++db_.commits;
            if (db_.holdNext.exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (db_.failCommits) throw std::runtime_error("the disk is full");
            lease_->Commit();
            db_.committedRuns += runs_;
        }
        void Rollback() override { lease_->Rollback(); }
        void Savepoint() override { lease_->Savepoint(); }
        void ReleaseSavepoint() override {
            lease_->ReleaseSavepoint();
            ++runs_;
        }
        void RollbackToSavepoint() override { lease_->RollbackToSavepoint(); }
        std::vector<SqlRow> Run(const Statement& s, const std::vector<SqlValue>& p) override {
            return lease_->Run(s, p);
        }
        void Script(const std::string& sql) override { lease_->Script(sql); }

      private:
        CountingDatabase& db_;
        Database::Lease lease_;
        int runs_ = 0;
    };
    SqlConnection* Take(bool write) override { return new Counted(*this, write); }
    void Give(SqlConnection* c, bool) override { delete c; }

  private:
    std::unique_ptr<Database> inner_;
};

NewRun ARun(int player, int score, const std::string& secret = "s") {
    NewRun r;
    r.player = "player" + std::to_string(player);
    r.secretHash = secret + std::to_string(player);
    r.name = "P" + std::to_string(player);
    r.level = 1;
    r.score = score;
    r.seconds = score * 2.0;
    r.frames = score * 120;
    r.replayHash = "hash-" + std::to_string(player) + "-" + std::to_string(score);
    r.replay = "replay of " + r.replayHash;
    return r;
}

std::vector<Submitted> SubmitAtOnce(Boards& boards, const std::vector<NewRun>& runs) {
    std::vector<Submitted> out(runs.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < runs.size(); ++i)
        threads.emplace_back([&, i] { out[i] = boards.Submit(runs[i]); });
    for (auto& t : threads)
        t.join();
    return out;
}

TEST(GroupCommit, RunsSentAtOnceShareACommitAndAreRefusedOneByOne) {
    const auto dir = server_testing::Scratch("group-commit");
    std::string error;
    CountingDatabase db(OpenSqlite((dir / "boards.db").string(), 2, error));
    Boards boards(db);
    ASSERT_EQ(boards.Submit(ARun(0, 5)).kind, Submitted::Kind::Stored);
    db.commits = 0;
    db.committedRuns = 0;

    // A run whose commit is slow, then sixteen at once behind it; among them one under
    // another player's secret and one replay the board holds already.
    db.holdNext = true;
    std::thread first([&] { boards.Submit(ARun(99, 1)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<NewRun> runs;
    for (int i = 1; i <= 14; ++i)
        runs.push_back(ARun(i, 10 + i));
    runs.push_back(ARun(0, 50, "other"));
    runs.push_back(ARun(0, 5));
    const auto answers = SubmitAtOnce(boards, runs);
    first.join();

    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(answers[static_cast<std::size_t>(i)].kind, Submitted::Kind::Stored) << i;
    EXPECT_EQ(answers[14].kind, Submitted::Kind::WrongSecret);
    EXPECT_EQ(answers[15].kind, Submitted::Kind::Duplicate);
    EXPECT_LT(db.commits, 17) << "every run had a commit of its own";
    EXPECT_EQ(db.committedRuns, 15); // the fourteen and the slow one
    const auto board = boards.Board("1", 100, 0);
    ASSERT_EQ(board.size(), 16u);
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_EQ(board[i].score, 24 - static_cast<int>(i));
    EXPECT_EQ(board[14].score, 5) << "the wrong secret's run took the board";
    EXPECT_EQ(board[15].score, 1);
    std::filesystem::remove_all(dir);
}

// A commit that fails answers every run of its batch with the failure; nothing of them
// is on the board, and the same runs go in once the database takes them again.
TEST(GroupCommit, AFailedCommitAcknowledgesNoneOfItsRuns) {
    const auto dir = server_testing::Scratch("group-commit-fail");
    std::string error;
    CountingDatabase db(OpenSqlite((dir / "boards.db").string(), 2, error));
    Boards boards(db);
    db.commits = 1;
    db.failCommits = true;
    std::vector<NewRun> runs;
    for (int i = 1; i <= 6; ++i)
        runs.push_back(ARun(i, 10 + i));
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (const auto& r : runs)
        threads.emplace_back([&, r] {
            try {
                boards.Submit(r);
            } catch (const std::exception&) {
                ++failed;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failed, 6);
    EXPECT_TRUE(boards.Board("1", 100, 0).empty());
    EXPECT_EQ(boards.RunCount(), 0);
    db.failCommits = false;
    for (const auto& s : SubmitAtOnce(boards, runs))
        EXPECT_EQ(s.kind, Submitted::Kind::Stored);
    EXPECT_EQ(boards.Board("1", 100, 0).size(), runs.size());
    std::filesystem::remove_all(dir);
}

} // namespace
