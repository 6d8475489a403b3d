#include "server/Service.h"

#include "game/Levels.h"
#include "server/BoardCache.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace server {

namespace {

using nlohmann::json;

constexpr std::size_t kReplayMax = 256 * 1024;
// A JSON body holds the replay escaped (each line's end as two characters) and four
// short fields: twice the replay is more than any game makes, and still bounded.
constexpr std::size_t kBodyMax = 2 * kReplayMax + 4096;
constexpr int kBoardMaxLimit = 100;

bool AllOf(const std::string& s, const char* set) {
    return s.find_first_not_of(set) == std::string::npos;
}

// Token buckets by key; the table is bounded, full buckets being the first to go.
class RateLimiter {
  public:
    explicit RateLimiter(double perMinute) : perMinute_(perMinute) {}
    // 0 when allowed; otherwise the seconds until one more is.
    int Take(const std::string& key) {
        if (perMinute_ <= 0) return 0;
        const double now = Seconds();
        std::lock_guard lock(m_);
        if (buckets_.size() > 100'000) Prune(now);
        auto [it, fresh] = buckets_.try_emplace(key, Bucket{perMinute_, now});
        Bucket& b = it->second;
        b.tokens = std::min(perMinute_, b.tokens + (now - b.at) * perMinute_ / 60.0);
        b.at = now;
        if (b.tokens >= 1.0) {
            b.tokens -= 1.0;
            return 0;
        }
        return static_cast<int>((1.0 - b.tokens) * 60.0 / perMinute_) + 1;
    }

  private:
    struct Bucket {
        double tokens;
        double at;
    };
    static double Seconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Prune(double now) {
        for (auto it = buckets_.begin(); it != buckets_.end();)
            if (it->second.tokens + (now - it->second.at) * perMinute_ / 60.0 >= perMinute_)
                it = buckets_.erase(it);
            else
                ++it;
        if (buckets_.size() > 100'000) buckets_.clear(); // a flood of addresses: start over
    }
    double perMinute_;
    std::mutex m_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// Verification threads with a bounded queue: a full queue turns a run away at once.
class WorkerPool {
  public:
    WorkerPool(int threads, std::size_t queue) : max_(queue) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~WorkerPool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_)
            t.join();
    }
    bool Post(std::function<void()> job) {
        {
            std::lock_guard lock(m_);
            if (stop_ || jobs_.size() >= max_) return false;
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
        return true;
    }

  private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::size_t max_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

// The HTTP library listens with a backlog of 5: two hundred clients connecting at once
// would have their handshakes dropped and retried. Listening again on the same socket
// with a longer queue is how Linux lets a backlog grow.
void WidenBacklog(int port) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return;
    while (const dirent* e = readdir(fds)) {
        const int fd = std::atoi(e->d_name);
        if (fd <= 2) continue;
        int listening = 0;
        socklen_t len = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening)
            continue;
        sockaddr_storage addr{};
        socklen_t alen = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
        int bound = 0;
        if (addr.ss_family == AF_INET)
            bound = ntohs(reinterpret_cast<const sockaddr_in*>(&addr)->sin_port);
        else if (addr.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_port);
        if (bound == port) listen(fd, 1024);
    }
    closedir(fds);
}

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& reason,
            const std::string& message = "") {
    json j{{"accepted", false}, {"reason", reason}};
    if (!message.empty()) j["message"] = message;
    Reply(res, status, j);
}

int Workers(int asked) {
    return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string HashSecret(const std::string& secret) {
    return Sha256Hex("fivelanes-player-secret\n" + secret);
}

bool ValidPlayerId(const std::string& id) {
    return id.size() >= 16 && id.size() <= 64 && AllOf(id, "0123456789abcdef");
}

bool ValidSecret(const std::string& secret) {
    return secret.size() >= 32 && secret.size() <= 128 && AllOf(secret, "0123456789abcdef");
}

// Letters, digits, space, '-', '_' and '.': nothing a board, a page or a terminal shows
// otherwise than as it reads; no space at either end, none doubled.
bool ValidName(const std::string& name) {
    if (name.size() < 3 || name.size() > 16) return false;
    if (!AllOf(name, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_."))
        return false;
    return name.front() != ' ' && name.back() != ' ' && name.find("  ") == std::string::npos;
}

struct Service::Impl {
    Impl(Boards& b, const Verifier& v, ServiceOptions o)
        : boards(b), verifier(v), options(std::move(o)), players(options.playerPerMinute),
          addresses(options.addressPerMinute), reads(options.readsPerMinute),
          cache([&b](const std::string& board, std::int64_t n) { return b.Top(board, n); },
                options.boardCache, options.boardCacheEntries),
          pool(Workers(options.workers),
               options.queue > 0 ? options.queue
                                 : 16 * static_cast<std::size_t>(Workers(options.workers))) {}

    Boards& boards;
    const Verifier& verifier;
    ServiceOptions options;
    RateLimiter players, addresses, reads;
    BoardCache cache;
    WorkerPool pool;
    httplib::Server http;
    std::mutex logLock;

    std::string Address(const httplib::Request& req) const {
        if (options.trustProxy && req.has_header("X-Real-IP"))
            return req.get_header_value("X-Real-IP");
        return req.remote_addr;
    }
    // A rate limiter's key: the kind of request, then the address. Appended, not `"r" +
    // Address(req)`: g++ 12 at -O3 warns falsely of overlapping copies inside the inlined
    // insert of that concatenation.
    std::string LimitKey(char kind, const httplib::Request& req) const {
        std::string key(1, kind);
        key += Address(req);
        return key;
    }

    bool Limited(RateLimiter& limiter, const std::string& key, httplib::Response& res) {
        const int wait = limiter.Take(key);
        if (wait == 0) return false;
        res.set_header("Retry-After", std::to_string(wait));
        Refuse(res, 429, "rate_limited",
               "too many requests: try again in " + std::to_string(wait) + " s");
        return true;
    }

    void PostRun(const httplib::Request& req, httplib::Response& res) {
        if (Limited(addresses, LimitKey('a', req), res)) return;
        if (req.body.size() > kBodyMax) return Refuse(res, 413, "too_large");
        json body = json::parse(req.body, nullptr, false);
        if (!body.is_object())
            return Refuse(res, 400, "malformed", "the body is not a JSON object");
        for (const char* field : {"player", "secret", "name", "replay"})
            if (!body.contains(field) || !body[field].is_string())
                return Refuse(res, 400, "malformed",
                              std::string("\"") + field + "\" is missing or not a string");
        const std::string player = body["player"];
        const std::string secret = body["secret"];
        const std::string name = body["name"];
        const std::string& text = body["replay"].get_ref<const std::string&>();
        const std::size_t replaySize = text.size();
        // What the game says it reached is only checked against what the play proves.
        for (const char* field : {"score", "level"})
            if (body.contains(field) && !body[field].is_number_integer())
                return Refuse(res, 400, "malformed",
                              std::string("\"") + field + "\" is not a whole number");
        if (!ValidPlayerId(player))
            return Refuse(res, 400, "bad_player", "a player id is 16 to 64 hex digits");
        if (!ValidSecret(secret))
            return Refuse(res, 400, "bad_secret", "a secret is 32 to 128 hex digits");
        if (!ValidName(name))
            return Refuse(res, 400, "bad_name",
                          "a name is 3 to 16 letters, digits, spaces, '-', '_' or '.'");
        if (replaySize > kReplayMax)
            return Refuse(res, 413, "replay_too_large", "a replay is at most 256 KiB");
        if (Limited(players, "p" + player, res)) return;
        const std::string secretHash = HashSecret(secret);
        if (!boards.SecretFits(player, secretHash))
            return Refuse(res, 403, "wrong_secret", "this player id belongs to another secret");

        // On a verifier: reading (a replay sent again is answered from the board, unplayed)
        // and playing. Only the text waits in the queue; a read replay, up to an hour of
        // frames, is held by a verifier alone, so memory is bounded by their number.
        struct Outcome {
            Verdict verdict;
            std::string hash;
            std::optional<Submitted> found;
        };
        auto replayText =
            std::make_shared<std::string>(std::move(body["replay"].get_ref<std::string&>()));
        auto promise = std::make_shared<std::promise<Outcome>>();
        std::future<Outcome> outcome = promise->get_future();
        const bool queued = pool.Post([this, replayText, promise, player]() {
            try {
                Outcome o;
                frontend::Replay replay;
                o.verdict = Verifier::Read(*replayText, options.limits, replay);
                if (o.verdict.accepted()) {
                    o.hash = Sha256Hex(o.verdict.canonical);
                    o.found = boards.FindReplay(o.hash, player);
                    if (!o.found) verifier.Play(replay, options.limits, o.verdict);
                }
                promise->set_value(std::move(o));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        if (!queued) {
            res.set_header("Retry-After", "2");
            return Refuse(res, 503, "busy", "every verifier is busy: try again in a moment");
        }
        Outcome done = outcome.get(); // bounded: the play stops at its CPU budget
        if (done.found) return Answer(res, *done.found, true);
        Verdict& v = done.verdict;
        const std::string& replayHash = done.hash;
        if (!v.accepted()) return Refuse(res, 422, v.reason, v.message);
        if ((body.contains("score") && body["score"].get<std::int64_t>() != v.score) ||
            (body.contains("level") && body["level"].get<std::int64_t>() != v.level))
            return Refuse(res, 422, "claim_mismatch",
                          "the run reached level " + std::to_string(v.level) + " score " +
                              std::to_string(v.score) + ", not what the request claims");

        NewRun run;
        run.player = player;
        run.secretHash = secretHash;
        run.name = name;
        run.level = v.level;
        run.score = v.score;
        run.seconds = v.seconds;
        run.frames = static_cast<std::int64_t>(v.frames);
        run.replayHash = replayHash;
        run.replay = std::move(v.canonical);
        // Today's challenge, or yesterday's for a run that waited in an outbox overnight.
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        for (const auto day : {today, today - std::chrono::days{1}})
            if (const Daily d = DailyFor(day); Verifier::IsDaily(v, d)) {
                run.daily = "daily:" + d.date;
                break;
            }
        const Submitted s = boards.Submit(run);
        if (s.kind == Submitted::Kind::WrongSecret)
            return Refuse(res, 403, "wrong_secret", "this player id belongs to another secret");
        if (s.kind == Submitted::Kind::Stored) {
            BoardEntry stored;
            stored.player = player;
            stored.name = name;
            stored.score = s.score;
            stored.seconds = s.seconds;
            stored.run = s.run;
            cache.Stored(std::to_string(run.level), stored);
            if (!run.daily.empty()) cache.Stored(run.daily, stored);
        }
        json extra;
        if (!run.daily.empty()) {
            extra["daily"] = run.daily.substr(6);
            extra["daily_rank"] = boards.Rank(run.daily, player).value_or(0);
        }
        Answer(res, s, false, extra);
    }

    void Answer(httplib::Response& res, const Submitted& s, bool again, json extra = {}) {
        if (s.kind == Submitted::Kind::OtherPlayer)
            return Refuse(res, 422, "already_submitted",
                          "this replay is already on the board as another player's run");
        json j{{"accepted", true}, {"run", s.run},         {"level", s.level},
               {"score", s.score}, {"seconds", s.seconds}, {"rank", s.rank}};
        if (again || s.kind == Submitted::Kind::Duplicate) j["duplicate"] = true;
        if (extra.is_object())
            for (auto& [k, v] : extra.items())
                j[k] = v;
        Reply(res, 200, j);
    }

    void GetBoard(const httplib::Request& req, httplib::Response& res) {
        if (Limited(reads, LimitKey('r', req), res)) return;
        const std::string which = req.matches[1];
        std::string board;
        json head;
        if (which == "daily") {
            const Daily d = DailyToday();
            board = "daily:" + d.date;
            head = {{"level", d.level}, {"date", d.date}, {"seed", d.seed}};
        } else {
            const int level = std::atoi(which.c_str());
            if (which.size() > 2 || level < 1 || level > game::kLevelCount ||
                std::to_string(level) != which)
                return Reply(res, 404, {{"error", "no_such_board"}});
            board = which;
            head = {{"level", level}};
        }
        int limit = 10;
        if (req.has_param("limit")) {
            const std::string l = req.get_param_value("limit");
            limit =
                l.size() <= 3 && AllOf(l, "0123456789") && !l.empty() ? std::atoi(l.c_str()) : -1;
            if (limit < 1 || limit > kBoardMaxLimit)
                return Reply(res, 400, {{"error", "bad_limit"}, {"message", "limit is 1 to 100"}});
        }
        std::string around;
        if (req.has_param("around")) {
            around = req.get_param_value("around");
            if (!ValidPlayerId(around)) return Reply(res, 400, {{"error", "bad_player"}});
        }
        json j = head;
        std::optional<BoardCache::Page> page = cache.Read(board, limit, around);
        if (!page) {
            page.emplace();
            std::int64_t offset = 0;
            if (!around.empty()) {
                page->aroundKnown = true;
                page->playerRank = boards.Rank(board, around);
                if (page->playerRank)
                    offset = std::max<std::int64_t>(0, *page->playerRank - 1 - limit / 2);
            }
            page->entries = boards.Board(board, limit, offset);
        }
        if (page->aroundKnown)
            j["player_rank"] = page->playerRank ? json(*page->playerRank) : json(nullptr);
        json entries = json::array();
        for (const BoardEntry& e : page->entries)
            entries.push_back({{"rank", e.rank},
                               {"name", e.name},
                               {"score", e.score},
                               {"seconds", e.seconds},
                               {"run", e.run}});
        j["entries"] = std::move(entries);
        res.set_content(j.dump(), "application/json");
    }

    void GetReplay(const httplib::Request& req, httplib::Response& res) {
        if (Limited(reads, LimitKey('r', req), res)) return;
        const std::string id = req.matches[1];
        if (id.size() > 18) return Reply(res, 404, {{"error", "no_such_run"}});
        const auto text = boards.Replay(std::stoll(id));
        if (!text) return Reply(res, 404, {{"error", "no_such_run"}});
        // The run stands on its board below the replays kept (the pruning job).
        if (text->empty()) return Reply(res, 410, {{"error", "replay_pruned"}});
        res.set_header("Content-Disposition", "attachment; filename=\"run-" + id + ".replay\"");
        res.set_content(*text, "text/plain; charset=utf-8");
    }

    void Log(const httplib::Request& req, const httplib::Response& res, double ms) {
        if (!options.logRequests) return;
        // The path only: bodies hold secrets, and no header is written out.
        char line[96];
        // The library sets 200 after the handler when it set none.
        std::snprintf(line, sizeof line, " %d %.1fms", res.status < 0 ? 200 : res.status, ms);
        std::lock_guard lock(logLock);
        std::cerr << Address(req) << ' ' << req.method << ' ' << req.path << line << '\n';
    }
};

Service::Service(Boards& boards, const Verifier& verifier, ServiceOptions options)
    : impl_(std::make_unique<Impl>(boards, verifier, std::move(options))) {
    Impl& s = *impl_;
    httplib::Server& http = s.http;
    const int threads = std::max(4, s.options.httpThreads);
    http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    // A body somewhat over its bound is read and answered 413 with its reason (a client
    // still writing would otherwise see the connection close under it); one of more than
    // twice the bound is answered unread and the connection closed.
    http.set_payload_max_length(2 * kBodyMax);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    // One request a connection, answered with "Connection: close". The library's thread
    // for a kept-alive connection wakes about 90 times a second to look for the next
    // request: 200 idle clients cost 40 % of a core, taken from the verifiers. A new
    // loopback connection costs far less, and a proxy in front keeps the clients' own.
    http.set_keep_alive_max_count(1);
    // Answers are small and go at once: no waiting for the client's delayed ACK.
    http.set_tcp_nodelay(true);

    auto guarded = [&s](auto handler) {
        return [&s, handler](const httplib::Request& req, httplib::Response& res) {
            const auto start = std::chrono::steady_clock::now();
            try {
                (s.*handler)(req, res);
            } catch (const std::exception& e) {
                {
                    std::lock_guard lock(s.logLock);
                    std::cerr << "fivelanes-server: " << req.method << ' ' << req.path << ": "
                              << e.what() << '\n';
                }
                Reply(res, 500, {{"error", "internal"}});
            }
            s.Log(
                req, res,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        };
    };
    http.Post("/v1/runs", guarded(&Impl::PostRun));
    http.Get(R"(/v1/boards/(\d{1,3}|daily))", guarded(&Impl::GetBoard));
    http.Get(R"(/v1/runs/(\d{1,19})/replay)", guarded(&Impl::GetReplay));
    http.Get("/v1/daily", [](const httplib::Request&, httplib::Response& res) {
        const Daily d = DailyToday();
        Reply(res, 200, {{"date", d.date}, {"level", d.level}, {"seed", d.seed}});
    });
    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        Reply(res, 200, {{"ok", true}, {"schema", Boards::SchemaVersion()}});
    });
    // The page on another origin (a file, a local dev server) reads the boards too.
    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Origin", "*");
    });
    http.Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.status = 204;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413)
            Refuse(res, 413, "too_large",
                   "a request body is at most " + std::to_string(kBodyMax / 1024) + " KiB");
        else
            Reply(res, res.status, {{"error", res.status == 404 ? "not_found" : "http_error"}});
    });
}

Service::~Service() {
    Stop();
}

bool Service::Bind(std::string& error) {
    Impl& s = *impl_;
    if (s.options.port == 0) {
        port_ = s.http.bind_to_any_port(s.options.bind);
    } else {
        port_ = s.http.bind_to_port(s.options.bind, s.options.port) ? s.options.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + s.options.bind + ":" + std::to_string(s.options.port);
        return false;
    }
    WidenBacklog(port_);
    return true;
}

void Service::Run() {
    impl_->http.listen_after_bind();
}

void Service::Stop() {
    if (impl_) impl_->http.stop();
}

} // namespace server
