// The boards held in memory answer as the database would: the runs this process stores
// applied in place, the runs of other processes read again after the copy's time.

#include "server/BoardCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

using server::BoardCache;
using server::BoardEntry;

// A board as the database keeps it: each player's best, raised only by a higher score.
class FakeBoard {
  public:
    void Store(const BoardEntry& run) {
        std::lock_guard lock(m_);
        auto [it, fresh] = bests_.try_emplace(run.player, run);
        if (!fresh && run.score > it->second.score) it->second = run;
        it->second.name = run.name;
    }
    // What the cache reads (counted).
    std::vector<BoardEntry> Top(std::int64_t limit) {
        {
            std::lock_guard lock(m_);
            ++reads_;
        }
        return Sorted(limit);
    }
    std::vector<BoardEntry> Sorted(std::int64_t limit) {
        std::lock_guard lock(m_);
        std::vector<BoardEntry> all;
        for (const auto& [p, e] : bests_)
            all.push_back(e);
        std::sort(all.begin(), all.end(), [](const BoardEntry& a, const BoardEntry& b) {
            return a.score > b.score || (a.score == b.score && a.run < b.run);
        });
        if (static_cast<std::int64_t>(all.size()) > limit)
            all.resize(static_cast<std::size_t>(limit));
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i].rank = static_cast<std::int64_t>(i) + 1;
        return all;
    }
    // The page the server reads from the database when memory cannot answer.
    BoardCache::Page Page(int limit, const std::string& around) {
        const auto all = Sorted(1'000'000);
        BoardCache::Page page;
        std::int64_t offset = 0;
        if (!around.empty()) {
            page.aroundKnown = true;
            for (const auto& e : all)
                if (e.player == around) page.playerRank = e.rank;
            if (page.playerRank)
                offset = std::max<std::int64_t>(0, *page.playerRank - 1 - limit / 2);
        }
        for (std::int64_t i = offset; i < std::min<std::int64_t>(offset + limit, all.size()); ++i)
            page.entries.push_back(all[static_cast<std::size_t>(i)]);
        return page;
    }
    int reads() {
        std::lock_guard lock(m_);
        return reads_;
    }

  private:
    std::mutex m_;
    std::map<std::string, BoardEntry> bests_;
    int reads_ = 0;
};

std::string Described(const BoardCache::Page& p) {
    std::string s = p.aroundKnown ? (p.playerRank ? std::to_string(*p.playerRank) : "none") : "-";
    for (const auto& e : p.entries)
        s += " | " + std::to_string(e.rank) + " " + e.player + " " + e.name + " " +
             std::to_string(e.score) + " #" + std::to_string(e.run);
    return s;
}

// Random runs, ties among them, renames, players below the entries kept: every page
// memory answers is the database's page.
TEST(BoardCache, RunsStoredHereKeepEveryPageAsTheDatabaseHasIt) {
    const struct {
        std::size_t kept;
        int players;
    } cases[] = {{100, 30}, {8, 30}, {1, 5}};
    for (const auto& k : cases) {
        SCOPED_TRACE("kept " + std::to_string(k.kept) + ", players " + std::to_string(k.players));
        FakeBoard db;
        BoardCache cache([&db](const std::string&, std::int64_t n) { return db.Top(n); },
                         std::chrono::hours(1), k.kept);
        std::mt19937 random(7);
        auto player = [&] { return "p" + std::to_string(random() % k.players); };
        int answered = 0, asked = 0;
        for (int step = 0; step < 1500; ++step) {
            if (step % 3 != 2) {
                BoardEntry run;
                run.player = player();
                run.name = "n" + std::to_string(random() % 3);
                run.score = random() % 12; // few scores: many ties
                run.seconds = static_cast<double>(run.score) * 2;
                run.run = step + 1;
                db.Store(run);
                cache.Stored("1", run);
                continue;
            }
            const int limit = 1 + static_cast<int>(random() % 12);
            const std::string around = random() % 2 ? player() : "";
            ++asked;
            const auto page = cache.Read("1", limit, around);
            if (!page) continue;
            ++answered;
            ASSERT_EQ(Described(*page), Described(db.Page(limit, around)))
                << "step " << step << ", limit " << limit << ", around " << around;
        }
        EXPECT_EQ(db.reads(), 1) << "the board was read again within its time";
        // A whole board in memory answers every page; a part of one, some.
        if (k.kept >= static_cast<std::size_t>(k.players))
            EXPECT_EQ(answered, asked);
        else
            EXPECT_GT(answered, 0);
    }
}

// Runs another process stored show once the copy's time has passed; the copy in hand
// answers meanwhile, and the reads go to the database in the background.
TEST(BoardCache, RunsStoredElsewhereShowAfterTheCopysTime) {
    FakeBoard db;
    BoardCache cache([&db](const std::string&, std::int64_t n) { return db.Top(n); },
                     std::chrono::milliseconds(20), 100);
    BoardEntry a{0, "a", "Ann", 5, 10.0, 1};
    db.Store(a);
    ASSERT_TRUE(cache.Read("1", 10, ""));
    EXPECT_EQ(cache.Read("1", 10, "")->entries.size(), 1u);
    BoardEntry b{0, "b", "Bea", 9, 18.0, 2};
    db.Store(b); // by another process: this one is not told
    bool shown = false;
    for (int i = 0; i < 500 && !shown; ++i) {
        const auto page = cache.Read("1", 10, "b");
        ASSERT_TRUE(page);
        shown = page->playerRank == 1;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(shown) << "another process's run never showed";
    EXPECT_EQ(Described(*cache.Read("1", 10, "b")), Described(db.Page(10, "b")));
}

// With no time given, nothing is held: every read is the database's.
TEST(BoardCache, NoTimeHoldsNothing) {
    FakeBoard db;
    BoardCache cache([&db](const std::string&, std::int64_t n) { return db.Top(n); },
                     std::chrono::milliseconds(0), 100);
    EXPECT_FALSE(cache.Read("1", 10, ""));
    EXPECT_EQ(db.reads(), 0);
}

} // namespace
