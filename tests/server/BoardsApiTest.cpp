// The boards' API on a server of the test's own, the same cases on SQLite and PostgreSQL.

#include "ServerFixture.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace {

using namespace server_testing;
using nlohmann::json;

class BoardsApi : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string safe = name;
        for (char& c : safe)
            if (c == '/') c = '_';
        dir_ = Scratch("api-" + safe);
        if (GetParam() == "sqlite") {
            db_ = "sqlite:" + (dir_ / "boards.db").string();
        } else {
            std::string why;
            const auto url = PostgresUrl(why);
            if (!url) GTEST_SKIP() << "no PostgreSQL cluster: " << why;
            // A database of this test's own on the shared cluster.
            db_ = *url;
            db_ = CreateDatabase(*url, "t_" + std::to_string(::getpid()));
            if (db_.empty()) GTEST_SKIP() << "cannot make a database on the cluster";
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A fresh database on the cluster through psql, the cluster's own client.
    static std::string CreateDatabase(const std::string& url, const std::string& name) {
        const std::string cmd =
            "psql -q -X \"" + url + "\" -c 'CREATE DATABASE " + name + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return "";
        return url.substr(0, url.rfind('/') + 1) + name;
    }

    std::unique_ptr<ServerProcess> Start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--workers", "2"});
        auto s = std::make_unique<ServerProcess>(db_, dir_ / "server.log", extra);
        EXPECT_TRUE(s->ok()) << "the server did not start: see " << (dir_ / "server.log");
        return s;
    }

    static std::pair<int, json> Post(ServerProcess& s, const json& body) {
        auto c = s.Client();
        auto res = c.Post("/v1/runs", body.dump(), "application/json");
        if (!res) return {0, json()};
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    static json Get(ServerProcess& s, const std::string& path, int expect = 200) {
        auto c = s.Client();
        auto res = c.Get(path.c_str());
        EXPECT_TRUE(res) << path;
        if (!res) return json();
        EXPECT_EQ(res->status, expect) << path << ": " << res->body;
        return json::parse(res->body, nullptr, false);
    }
    std::string Log() const {
        std::ifstream in(dir_ / "server.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string db_;
};

// The score a run reached: half its time on the level, as the level shows it.
int ExpectedScore(const RecordedRun& run) {
    double t = 0;
    for (const auto& f : run.replay.frames)
        t += f.dt * static_cast<double>(1 + f.repeat);
    return static_cast<int>(std::lround(t / 2));
}

TEST_P(BoardsApi, AcceptedRunsRankBestFirstAndTheEarlierOfEqualScores) {
    auto server = Start();
    ASSERT_TRUE(server->ok());
    // Four players; the two of the same length tie, the earlier submitted ranks first.
    const RecordedRun longA = RecordRun(0), shortB = RecordRun(7), middleC = RecordRun(31),
                      longD = RecordRun(37);
    const struct {
        const RecordedRun* run;
        int player;
        const char* name;
    } sent[] = {{&shortB, 2, "Bea"}, {&longA, 1, "Ann"}, {&middleC, 3, "Cy_3"}, {&longD, 4, "D.d"}};
    std::map<std::string, json> answers;
    for (const auto& s : sent) {
        const auto [status, j] = Post(*server, Body(*s.run, Player(s.player), s.name));
        ASSERT_EQ(status, 200) << j.dump();
        EXPECT_EQ(j["accepted"], true);
        EXPECT_EQ(j["level"], 1);
        EXPECT_GT(j["score"].get<int>(), 0);
        answers[s.name] = j;
    }
    EXPECT_GT(answers["Ann"]["score"].get<int>(), answers["Cy_3"]["score"].get<int>());
    EXPECT_GT(answers["Cy_3"]["score"].get<int>(), answers["Bea"]["score"].get<int>());
    ASSERT_EQ(answers["Ann"]["score"], answers["D.d"]["score"]);
    // The rank each was told when it came in.
    EXPECT_EQ(answers["Bea"]["rank"], 1);
    EXPECT_EQ(answers["Ann"]["rank"], 1);
    EXPECT_EQ(answers["Cy_3"]["rank"], 2);
    EXPECT_EQ(answers["D.d"]["rank"], 2);

    const json board = Get(*server, "/v1/boards/1");
    EXPECT_EQ(board["level"], 1);
    std::vector<std::string> names;
    for (const auto& e : board["entries"])
        names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "D.d", "Cy_3", "Bea"}));
    for (std::size_t i = 0; i < board["entries"].size(); ++i)
        EXPECT_EQ(board["entries"][i]["rank"], i + 1);
    EXPECT_EQ(board["entries"][0]["run"], answers["Ann"]["run"]);
    EXPECT_EQ(board["entries"][0]["seconds"], answers["Ann"]["seconds"]);

    // A worse run keeps the player's best; a player's window of the board is around them.
    const auto [worse, wj] = Post(*server, Body(RecordRun(13), Player(1), "Ann"));
    ASSERT_EQ(worse, 200) << wj.dump();
    EXPECT_EQ(wj["rank"], 4);
    EXPECT_EQ(Get(*server, "/v1/boards/1")["entries"][0]["run"], answers["Ann"]["run"]);
    const json around = Get(*server, "/v1/boards/1?limit=2&around=" + Player(3));
    EXPECT_EQ(around["player_rank"], 3);
    ASSERT_EQ(around["entries"].size(), 2u);
    EXPECT_EQ(around["entries"][0]["rank"], 2);
    EXPECT_EQ(around["entries"][1]["name"], "Cy_3");
    EXPECT_TRUE(Get(*server, "/v1/boards/2")["entries"].empty());

    // The stored replay is the run, and plays back as it did.
    const json top = Get(*server, "/v1/boards/1?limit=1");
    auto c = server->Client();
    auto text = c.Get(
        ("/v1/runs/" + std::to_string(top["entries"][0]["run"].get<int>()) + "/replay").c_str());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 200);
    EXPECT_EQ(text->body, longA.text);
    EXPECT_EQ(c.Get("/v1/runs/999999/replay")->status, 404);
    EXPECT_EQ(c.Get("/v1/boards/11")->status, 404);
    EXPECT_EQ(c.Get("/v1/boards/1?limit=1000")->status, 400);
}

TEST_P(BoardsApi, EveryBadSubmissionIsRefusedWithItsReason) {
    auto server = Start();
    ASSERT_TRUE(server->ok());
    const RecordedRun run = RecordRun(31);

    // One input changed: the character swipes another way at one moment.
    RecordedRun changed = run;
    for (auto& f : changed.replay.frames)
        if (!f.touches.empty() && f.touches[0].phase == platform::TouchPhase::Ended) {
            f.touches[0].position.y = 360.0f;
            break;
        }
    changed.text = frontend::WriteReplay(changed.replay);

    // Recorded where the level starts otherwise: other game data.
    const fs::path overlay = dir_ / "other-data";
    fs::create_directories(overlay / "scenes");
    {
        std::ifstream in(fs::path(FIVELANES_ASSETS_DIR) / "scenes" / "Level1.json");
        std::stringstream level;
        level << in.rdbuf();
        std::string text = level.str();
        const std::string camera = "\"position\":[0,-0.1,-10]";
        ASSERT_NE(text.find(camera), std::string::npos);
        text.replace(text.find(camera), camera.size(), "\"position\":[0,0.4,-10]");
        std::ofstream(overlay / "scenes" / "Level1.json") << text;
    }
    const RecordedRun other = RecordRun(31, 4000, 11, "Level1", {overlay});
    RecordedRun menu = run;
    menu.replay.scene = "Menu";
    menu.text = frontend::WriteReplay(menu.replay);

    json claimed = Body(run, Player(9), "Claire");
    claimed["score"] = ExpectedScore(run) + 50;
    json badName = Body(run, Player(9), "<script>");
    json shortName = Body(run, Player(9), "Al");
    json noReplay = Body(run, Player(9), "Claire");
    noReplay.erase("replay");
    json numberPlayer = Body(run, Player(9), "Claire");
    numberPlayer["player"] = 12;
    json hugeReplay = Body(run, Player(9), "Claire");
    hugeReplay["replay"] = run.text + std::string(300 * 1024, '#');
    json endless = Body(run, Player(9), "Claire");
    endless["replay"] = "fivelanes-replay 1\nscene Level1\nrandom 1 3 0\n"
                        "store {\"ints\":{},\"floats\":{}}\nd 0.016\nf 100000000\n"
                        "end 100000000 0000000000000000\n";

    const struct {
        const char* what;
        std::string body;
        int status;
        const char* reason;
    } cases[] = {
        {"one input changed", Body(changed, Player(9), "Claire").dump(), 422, "replay_mismatch"},
        {"a claimed score that differs", claimed.dump(), 422, "claim_mismatch"},
        {"other game data", Body(other, Player(9), "Claire").dump(), 422, "other_game_data"},
        {"not a level", Body(menu, Player(9), "Claire").dump(), 422, "not_a_run"},
        {"a replay of endless frames", endless.dump(), 422, "malformed_replay"},
        {"a replay over 256 KiB", hugeReplay.dump(), 413, "replay_too_large"},
        {"a body over its bound", std::string(700 * 1024, ' '), 413, "too_large"},
        {"not JSON", "{\"player\": ", 400, "malformed"},
        {"a field missing", noReplay.dump(), 400, "malformed"},
        {"a field of another type", numberPlayer.dump(), 400, "malformed"},
        {"a name of unsafe characters", badName.dump(), 400, "bad_name"},
        {"a name too short", shortName.dump(), 400, "bad_name"},
    };
    auto c = server->Client();
    for (const auto& k : cases) {
        auto res = c.Post("/v1/runs", k.body, "application/json");
        ASSERT_TRUE(res) << k.what;
        EXPECT_EQ(res->status, k.status) << k.what << ": " << res->body;
        const json j = json::parse(res->body, nullptr, false);
        EXPECT_EQ(j.value("accepted", true), false) << k.what;
        EXPECT_EQ(j.value("reason", ""), k.reason) << k.what << ": " << res->body;
    }
    // None of them reached a board; the true run still goes in, and its claim may be right.
    EXPECT_TRUE(Get(*server, "/v1/boards/1")["entries"].empty());
    json honest = Body(run, Player(9), "Claire");
    honest["score"] = ExpectedScore(run);
    honest["level"] = 1;
    const auto [status, j] = Post(*server, honest);
    EXPECT_EQ(status, 200) << j.dump();
    EXPECT_EQ(j["score"], ExpectedScore(run));

    // The player's secret is theirs: another one under the same id is refused.
    const auto [stolen, sj] =
        Post(*server, Body(RecordRun(41), Player(9), "Claire", std::string(32, 'f')));
    EXPECT_EQ(stolen, 403) << sj.dump();
    EXPECT_EQ(sj["reason"], "wrong_secret");
    // No secret reaches the log.
    const std::string log = Log();
    EXPECT_NE(log.find("POST /v1/runs"), std::string::npos);
    EXPECT_EQ(log.find(honest["secret"].get<std::string>()), std::string::npos);
    EXPECT_EQ(log.find(std::string(32, 'f')), std::string::npos);
}

// A run that needs more play than its CPU budget is refused, not left to run on.
TEST_P(BoardsApi, ARunOverItsCpuBudgetIsRefused) {
    auto server = Start({"--cpu-budget-ms", "1"});
    ASSERT_TRUE(server->ok());
    const auto [status, j] = Post(*server, Body(RecordRun(0), Player(30), "Slow"));
    EXPECT_EQ(status, 422) << j.dump();
    EXPECT_EQ(j["reason"], "too_expensive");
    EXPECT_TRUE(Get(*server, "/v1/boards/1")["entries"].empty());
}

TEST_P(BoardsApi, TheSameReplayTwiceCountsOnce) {
    auto server = Start();
    ASSERT_TRUE(server->ok());
    const RecordedRun run = RecordRun(67);
    const auto [first, a] = Post(*server, Body(run, Player(5), "Eve"));
    ASSERT_EQ(first, 200) << a.dump();
    // Sent again (an outbox that never heard the answer), with its text written otherwise.
    std::string again = run.text;
    again.insert(again.find('\n') + 1, "# sent again\n");
    RecordedRun same = run;
    same.text = again;
    const auto [second, b] = Post(*server, Body(same, Player(5), "Eve"));
    EXPECT_EQ(second, 200) << b.dump();
    EXPECT_EQ(b["run"], a["run"]);
    EXPECT_EQ(b["duplicate"], true);
    const auto [third, c] = Post(*server, Body(run, Player(6), "Mallory"));
    EXPECT_EQ(third, 422) << c.dump();
    EXPECT_EQ(c["reason"], "already_submitted");
    EXPECT_EQ(Get(*server, "/v1/boards/1")["entries"].size(), 1u);
}

TEST_P(BoardsApi, AFloodFromOnePlayerOrOneAddressIsTurnedAway) {
    auto server = Start({"--player-limit", "3", "--address-limit", "6"});
    ASSERT_TRUE(server->ok());
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        const auto [status, j] = Post(*server, Body(RecordRun(80 + i), Player(7), "Flood"));
        statuses.push_back(status);
        if (status == 429) {
            EXPECT_EQ(j["reason"], "rate_limited");
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    // Another player from the same address has the rest of the address's share: six a
    // minute, five taken.
    const auto [other, oj] = Post(*server, Body(RecordRun(90), Player(8), "Calm"));
    EXPECT_EQ(other, 200) << oj.dump();
    const auto [more, mj] = Post(*server, Body(RecordRun(91), Player(8), "Calm"));
    EXPECT_EQ(more, 429) << mj.dump();
    EXPECT_EQ(mj["reason"], "rate_limited");
    EXPECT_EQ(Get(*server, "/v1/boards/1")["entries"].size(), 2u);
}

// The pruning job beside a running server: old runs that stand on no board go, and of the
// runs on a board only the best keep their replays; every board stays as it was, and a
// replay sent again still counts once.
TEST_P(BoardsApi, PruningKeepsEveryBoardAndTheReplaysOfItsBestRuns) {
    auto server = Start({"--player-limit", "0", "--address-limit", "0", "--board-cache-ms", "0"});
    ASSERT_TRUE(server->ok());
    const std::vector<RecordedRun> runs{RecordRun(0), RecordRun(23), RecordRun(7), RecordRun(31)};
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto [status, j] =
            Post(*server, Body(runs[i], Player(60 + static_cast<int>(i)), "Keep"));
        ASSERT_EQ(status, 200) << j.dump();
        ids.push_back(j["run"]);
    }
    // A worse run of the best player: on no board.
    const RecordedRun worse = RecordRun(13);
    const auto [ws, wj] = Post(*server, Body(worse, Player(60), "Keep"));
    ASSERT_EQ(ws, 200) << wj.dump();
    const std::int64_t worseId = wj["run"];
    const json before = Get(*server, "/v1/boards/1?limit=100");
    ASSERT_EQ(before["entries"].size(), runs.size());
    for (const auto& e : before["entries"])
        ASSERT_NE(e["run"], worseId);

    auto prune = [&](const char* days) {
        const std::string cmd = std::string(FIVELANES_SERVER_EXE) + " --db '" + db_ +
                                "' --prune --prune-keep-top 2 --prune-keep-days " + days + " 2>&1";
        std::string out;
        if (std::FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p))
                out += buf;
            EXPECT_EQ(pclose(p), 0) << out;
        }
        return out;
    };
    auto replay = [&](std::int64_t run) {
        auto res = server->Client().Get(("/v1/runs/" + std::to_string(run) + "/replay").c_str());
        return res ? std::make_pair(res->status, res->body) : std::make_pair(0, std::string());
    };
    auto textOf = [&](std::int64_t run) -> std::string {
        if (run == worseId) return worse.text;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == run) return runs[i].text;
        return "";
    };

    // Runs younger than the days kept are all kept whole.
    EXPECT_NE(prune("1").find("pruned 0 runs on no board and 0 replays"), std::string::npos);
    EXPECT_EQ(replay(worseId).first, 200);

    const std::string out = prune("0");
    EXPECT_NE(out.find("pruned 1 runs on no board and 2 replays below the best 2"),
              std::string::npos)
        << out;
    EXPECT_EQ(Get(*server, "/v1/boards/1?limit=100"), before);
    for (const auto& e : before["entries"]) {
        const std::int64_t run = e["run"];
        const auto [status, body] = replay(run);
        if (e["rank"] <= 2) {
            EXPECT_EQ(status, 200) << "rank " << e["rank"];
            EXPECT_EQ(body, textOf(run));
        } else {
            EXPECT_EQ(status, 410) << "rank " << e["rank"] << ": " << body;
            EXPECT_EQ(json::parse(body, nullptr, false).value("error", ""), "replay_pruned");
        }
    }
    EXPECT_EQ(replay(worseId).first, 404);
    // Nothing is left to prune, and the boards still take and rank runs.
    EXPECT_NE(prune("0").find("pruned 0 runs on no board and 0 replays"), std::string::npos);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto [status, j] =
            Post(*server, Body(runs[i], Player(60 + static_cast<int>(i)), "Keep"));
        EXPECT_EQ(status, 200) << j.dump();
        EXPECT_EQ(j["run"], ids[i]);
        EXPECT_EQ(j["duplicate"], true);
    }
    const auto [fresh, fj] = Post(*server, Body(RecordRun(43), Player(70), "Late"));
    EXPECT_EQ(fresh, 200) << fj.dump();
    EXPECT_EQ(Get(*server, "/v1/boards/1?limit=100")["entries"].size(), runs.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardsApi, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace

namespace {

// Runs of many players at once from a few threads, each answer kept as it comes back.
struct Acknowledged {
    std::mutex m;
    std::map<std::size_t, std::int64_t> runs; // which recorded run -> its run id
};

void SubmitAll(const std::vector<RecordedRun>& runs, const std::vector<ServerProcess*>& servers,
               Acknowledged& acks, std::atomic<bool>& stop, int threads = 6) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            auto c = servers[static_cast<std::size_t>(t) % servers.size()]->Client();
            for (std::size_t i = next++; i < runs.size() && !stop; i = next++) {
                const json body = Body(runs[i], Player(100 + static_cast<int>(i)), "Many");
                auto res = c.Post("/v1/runs", body.dump(), "application/json");
                if (res && res->status == 200) {
                    std::lock_guard lock(acks.m);
                    acks.runs[i] = json::parse(res->body)["run"].get<std::int64_t>();
                }
            }
        });
    for (auto& t : pool)
        t.join();
}

std::vector<RecordedRun> ManyRuns(int n) {
    std::vector<RecordedRun> runs;
    for (int i = 0; i < n; ++i)
        runs.push_back(RecordRun(5 + 3 * i));
    return runs;
}

} // namespace

// A run is acknowledged only once it is committed; a server killed mid-submission leaves
// every acknowledged run on its board and no run without its board entry.
TEST_P(BoardsApi, AServerKilledMidSubmissionKeepsEveryAcknowledgedRunAndNoHalfOne) {
    const std::vector<RecordedRun> runs = ManyRuns(30);
    std::set<std::string> texts;
    for (const auto& r : runs)
        texts.insert(r.text);
    ASSERT_EQ(texts.size(), runs.size());
    Acknowledged acks;
    {
        auto server = Start({"--player-limit", "0", "--address-limit", "0"});
        ASSERT_TRUE(server->ok());
        std::atomic<bool> stop{false};
        std::thread killer([&] {
            for (int i = 0; i < 2000; ++i) {
                {
                    std::lock_guard lock(acks.m);
                    if (acks.runs.size() >= 5) break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            server->Stop(SIGKILL);
            stop = true;
        });
        SubmitAll(runs, {server.get()}, acks, stop);
        killer.join();
    }
    ASSERT_GE(acks.runs.size(), 5u);
    ASSERT_LT(acks.runs.size(), runs.size()) << "the server was not killed mid-way";

    auto again = Start({"--player-limit", "0", "--address-limit", "0", "--board-cache-ms", "0"});
    ASSERT_TRUE(again->ok());
    auto c = again->Client();
    for (const auto& [index, run] : acks.runs) {
        auto res = c.Get(("/v1/runs/" + std::to_string(run) + "/replay").c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << "acknowledged run " << run << " is lost";
        EXPECT_EQ(res->body, runs[index].text);
    }
    // Every run sent again: the stored ones answer with their run, the rest go in now, and
    // then each player stands once on the board with a whole replay.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto [status, j] =
            Post(*again, Body(runs[i], Player(100 + static_cast<int>(i)), "Many"));
        ASSERT_EQ(status, 200) << j.dump();
        if (acks.runs.count(i)) {
            EXPECT_EQ(j["run"], acks.runs[i]);
            EXPECT_EQ(j["duplicate"], true);
        }
    }
    const json board = Get(*again, "/v1/boards/1?limit=100");
    ASSERT_EQ(board["entries"].size(), runs.size());
    for (const auto& e : board["entries"]) {
        auto res =
            c.Get(("/v1/runs/" + std::to_string(e["run"].get<std::int64_t>()) + "/replay").c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(texts.count(res->body), 1u) << "run " << e["run"] << " is not a whole replay";
    }
}

TEST_P(BoardsApi, TheDailyChallengeIsTheSameForEveryoneWithItsOwnBoard) {
    auto server = Start();
    ASSERT_TRUE(server->ok());
    const json daily = Get(*server, "/v1/daily");
    ASSERT_TRUE(daily["date"].is_string());
    const int level = daily["level"];
    ASSERT_GE(level, 1);
    ASSERT_LE(level, 10);
    EXPECT_EQ(Get(*server, "/v1/daily"), daily);
    const std::string scene = "Level" + std::to_string(level);
    const RecordedRun played = RecordRun(0, 4000, daily["seed"].get<std::uint64_t>(), scene);
    const RecordedRun otherSeed = RecordRun(0, 4000, 12345, scene);

    const auto [s1, a] = Post(*server, Body(played, Player(20), "Daily"));
    ASSERT_EQ(s1, 200) << a.dump();
    EXPECT_EQ(a["level"], level);
    EXPECT_EQ(a["daily"], daily["date"]);
    EXPECT_EQ(a["daily_rank"], 1);
    const auto [s2, b] = Post(*server, Body(otherSeed, Player(21), "Other"));
    ASSERT_EQ(s2, 200) << b.dump();
    EXPECT_FALSE(b.contains("daily"));

    const json board = Get(*server, "/v1/boards/daily");
    EXPECT_EQ(board["date"], daily["date"]);
    EXPECT_EQ(board["level"], level);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["run"], a["run"]);
    EXPECT_EQ(Get(*server, "/v1/boards/" + std::to_string(level))["entries"].size(), 2u);
}

// Many processes on one PostgreSQL: runs sent to either are ranked as one board.
TEST(BoardsApiPostgres, TwoServersOnOneDatabaseRankConsistently) {
    std::string why;
    const auto url = PostgresUrl(why);
    if (!url) GTEST_SKIP() << "no PostgreSQL cluster: " << why;
    const fs::path dir = Scratch("two-servers");
    const std::string name = "two_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(
                  ("psql -q -X \"" + *url + "\" -c 'CREATE DATABASE " + name + "' >/dev/null 2>&1")
                      .c_str()),
              0);
    const std::string db = url->substr(0, url->rfind('/') + 1) + name;
    const std::vector<std::string> flags{"--player-limit",   "0", "--address-limit", "0",
                                         "--board-cache-ms", "0", "--workers",       "2"};
    ServerProcess a(db, dir / "a.log", flags), b(db, dir / "b.log", flags);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    const std::vector<RecordedRun> runs = ManyRuns(16);
    Acknowledged acks;
    std::atomic<bool> stop{false};
    SubmitAll(runs, {&a, &b}, acks, stop, 4);
    ASSERT_EQ(acks.runs.size(), runs.size());

    auto board = [](ServerProcess& s) {
        auto res = s.Client().Get("/v1/boards/1?limit=100");
        return res ? json::parse(res->body, nullptr, false) : json();
    };
    const json fromA = board(a), fromB = board(b);
    EXPECT_EQ(fromA, fromB);
    ASSERT_EQ(fromA["entries"].size(), runs.size());
    for (std::size_t i = 1; i < fromA["entries"].size(); ++i) {
        const json& up = fromA["entries"][i - 1];
        const json& down = fromA["entries"][i];
        EXPECT_EQ(down["rank"], i + 1);
        EXPECT_TRUE(up["score"] > down["score"] ||
                    (up["score"] == down["score"] && up["run"] < down["run"]))
            << up.dump() << " before " << down.dump();
    }
    // Each player's place, asked of either server, is the same.
    for (int i : {0, 7, 15}) {
        auto ra = a.Client().Get(("/v1/boards/1?limit=1&around=" + Player(100 + i)).c_str());
        auto rb = b.Client().Get(("/v1/boards/1?limit=1&around=" + Player(100 + i)).c_str());
        ASSERT_TRUE(ra && rb);
        EXPECT_EQ(json::parse(ra->body)["player_rank"], json::parse(rb->body)["player_rank"]);
    }
    a.Stop();
    b.Stop();
    fs::remove_all(dir);
}

// The same with the boards held in memory: a run stored through one process shows on the
// other's boards once that one reads them again, within its --board-cache-ms.
TEST(BoardsApiPostgres, TwoServersHoldingTheBoardsInMemoryAgreeWithinTheirTime) {
    std::string why;
    const auto url = PostgresUrl(why);
    if (!url) GTEST_SKIP() << "no PostgreSQL cluster: " << why;
    const fs::path dir = Scratch("two-servers-cached");
    const std::string name = "twoc_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(
                  ("psql -q -X \"" + *url + "\" -c 'CREATE DATABASE " + name + "' >/dev/null 2>&1")
                      .c_str()),
              0);
    const std::string db = url->substr(0, url->rfind('/') + 1) + name;
    const std::vector<std::string> flags{"--player-limit",   "0",   "--address-limit", "0",
                                         "--board-cache-ms", "200", "--workers",       "2"};
    ServerProcess a(db, dir / "a.log", flags), b(db, dir / "b.log", flags);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    auto board = [](ServerProcess& s, const std::string& query = "?limit=100") {
        auto res = s.Client().Get(("/v1/boards/1" + query).c_str());
        return res ? json::parse(res->body, nullptr, false) : json();
    };
    const std::vector<RecordedRun> runs = ManyRuns(6);
    // Both hold the board from the start; runs go to either.
    EXPECT_TRUE(board(a)["entries"].empty());
    EXPECT_TRUE(board(b)["entries"].empty());
    Acknowledged acks;
    std::atomic<bool> stop{false};
    SubmitAll(runs, {&a, &b}, acks, stop, 2);
    ASSERT_EQ(acks.runs.size(), runs.size());
    // Both show all of them, ranked alike, once each has read the board again (polled:
    // the time is the server's, not the test's).
    json fromA, fromB;
    for (int i = 0; i < 300; ++i) {
        fromA = board(a);
        fromB = board(b);
        if (fromA["entries"].size() == runs.size() && fromA == fromB) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(fromA["entries"].size(), runs.size());
    EXPECT_EQ(fromA, fromB);
    for (int i : {0, 3, 5}) {
        const std::string around = "?limit=3&around=" + Player(100 + i);
        EXPECT_EQ(board(a, around), board(b, around));
        EXPECT_TRUE(board(a, around)["player_rank"].is_number_integer());
    }
    a.Stop();
    b.Stop();
    fs::remove_all(dir);
}
