#include "server/BoardCache.h"

#include <algorithm>

namespace server {

namespace {

using Key = std::pair<std::int64_t, std::int64_t>; // score, run

// The boards' order: the higher score first, of equal scores the earlier run.
bool Ahead(const Key& a, const Key& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
}

Key KeyOf(const BoardEntry& e) {
    return {e.score, e.run};
}

// Boards nobody has read for this long are let go (yesterday's daily, a quiet level).
constexpr auto kForgetAfter = std::chrono::minutes(2);
constexpr std::size_t kBoardsMax = 64;

} // namespace

BoardCache::BoardCache(Loader load, std::chrono::milliseconds ttl, std::size_t entries)
    : load_(std::move(load)), ttl_(ttl), cap_(std::max<std::size_t>(entries, 1)) {
    if (ttl_.count() > 0) refresher_ = std::thread([this] { Refresh(); });
}

BoardCache::~BoardCache() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    if (refresher_.joinable()) refresher_.join();
}

std::shared_ptr<BoardCache::Snapshot> BoardCache::Load(const std::string& board) {
    auto s = std::make_shared<Snapshot>();
    // One more than kept: whether the board has more than that.
    s->entries = load_(board, static_cast<std::int64_t>(cap_) + 1);
    s->complete = s->entries.size() <= cap_;
    if (!s->complete) s->entries.resize(cap_);
    s->best.reserve(s->entries.size());
    for (const BoardEntry& e : s->entries)
        s->best[e.player] = KeyOf(e);
    return s;
}

void BoardCache::Install(const std::string& board, std::shared_ptr<Snapshot> fresh) {
    // Under m_. The database was read after every run applied before the read began; the
    // ones stored while it was read are applied again (applying one twice changes nothing).
    State& st = boards_[board];
    for (const BoardEntry& run : st.duringLoad)
        Apply(*fresh, run, cap_);
    st.duringLoad.clear();
    st.snapshot = std::move(fresh);
    st.loaded = std::chrono::steady_clock::now();
    st.loading = false;
}

void BoardCache::Apply(Snapshot& s, const BoardEntry& run, std::size_t cap) {
    const Key key = KeyOf(run);
    auto at = [&s](const Key& k) {
        return std::lower_bound(
            s.entries.begin(), s.entries.end(), k,
            [](const BoardEntry& e, const Key& k) { return Ahead(KeyOf(e), k); });
    };
    if (auto it = s.best.find(run.player); it != s.best.end()) {
        auto old = at(it->second);
        if (!Ahead(key, it->second)) {
            if (old != s.entries.end()) old->name = run.name;
            return;
        }
        if (old != s.entries.end()) s.entries.erase(old);
        s.best.erase(it);
    } else if (!s.complete && (s.entries.empty() || !Ahead(key, KeyOf(s.entries.back())))) {
        // Below every entry kept: their place there is the database's to say.
        return;
    }
    BoardEntry e = run;
    e.rank = 0;
    s.entries.insert(at(key), std::move(e));
    s.best[run.player] = key;
    if (s.entries.size() > cap) {
        s.best.erase(s.entries.back().player);
        s.entries.pop_back();
        s.complete = false;
    }
}

void BoardCache::Stored(const std::string& board, const BoardEntry& run) {
    if (ttl_.count() <= 0) return;
    std::lock_guard lock(m_);
    for (auto& [name, st] : boards_) {
        if (name == board) {
            if (st.snapshot) Apply(*st.snapshot, run, cap_);
            if (st.loading) st.duringLoad.push_back(run);
        } else if (st.snapshot) {
            // The player's name is one on every board.
            auto it = st.snapshot->best.find(run.player);
            if (it == st.snapshot->best.end()) continue;
            auto e = std::lower_bound(
                st.snapshot->entries.begin(), st.snapshot->entries.end(), it->second,
                [](const BoardEntry& x, const Key& k) { return Ahead(KeyOf(x), k); });
            if (e != st.snapshot->entries.end()) e->name = run.name;
        }
    }
}

std::optional<BoardCache::Page> BoardCache::Read(const std::string& board, int limit,
                                                 const std::string& around) {
    if (ttl_.count() <= 0) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(m_);
    auto found = boards_.find(board);
    if (found == boards_.end()) {
        if (boards_.size() >= kBoardsMax) return std::nullopt;
        // The first read of a board waits for it; reads meanwhile go to the database.
        State& st = boards_[board];
        st.loading = true;
        st.lastRead = now;
        lock.unlock();
        std::shared_ptr<Snapshot> fresh;
        try {
            fresh = Load(board);
        } catch (...) {
            // The database's own read says what went wrong.
            lock.lock();
            boards_.erase(board);
            return std::nullopt;
        }
        lock.lock();
        Install(board, std::move(fresh));
        found = boards_.find(board);
    }
    State& st = found->second;
    st.lastRead = now;
    if (!st.snapshot) return std::nullopt;
    if (!st.loading && now - st.loaded > ttl_) {
        st.loading = true;
        stale_.push_back(board);
        wake_.notify_one();
    }
    const Snapshot& s = *st.snapshot;
    const auto size = static_cast<std::int64_t>(s.entries.size());
    Page page;
    std::int64_t offset = 0;
    if (!around.empty()) {
        page.aroundKnown = true;
        auto it = s.best.find(around);
        if (it != s.best.end()) {
            const auto e = std::lower_bound(
                s.entries.begin(), s.entries.end(), it->second,
                [](const BoardEntry& x, const Key& k) { return Ahead(KeyOf(x), k); });
            const std::int64_t rank = (e - s.entries.begin()) + 1;
            page.playerRank = rank;
            offset = std::max<std::int64_t>(0, rank - 1 - limit / 2);
        } else if (!s.complete) {
            return std::nullopt;
        }
    }
    if (!s.complete && offset + limit > size) return std::nullopt;
    for (std::int64_t i = offset; i < std::min(size, offset + limit); ++i) {
        BoardEntry e = s.entries[static_cast<std::size_t>(i)];
        e.rank = i + 1;
        page.entries.push_back(std::move(e));
    }
    return page;
}

void BoardCache::Refresh() {
    std::unique_lock lock(m_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::seconds(10), [&] { return stop_ || !stale_.empty(); });
        if (stop_) break;
        const auto now = std::chrono::steady_clock::now();
        for (auto it = boards_.begin(); it != boards_.end();)
            it = !it->second.loading && now - it->second.lastRead > kForgetAfter ? boards_.erase(it)
                                                                                 : std::next(it);
        while (!stale_.empty() && !stop_) {
            const std::string board = stale_.back();
            stale_.pop_back();
            if (!boards_.count(board)) continue;
            lock.unlock();
            std::shared_ptr<Snapshot> fresh;
            try {
                fresh = Load(board);
            } catch (...) {
                // The database is away for a moment: the copy in hand serves on, and the
                // next read asks again.
            }
            lock.lock();
            auto st = boards_.find(board);
            if (st == boards_.end()) continue;
            if (fresh)
                Install(board, std::move(fresh));
            else
                st->second.loading = false, st->second.duringLoad.clear();
        }
    }
}

} // namespace server
