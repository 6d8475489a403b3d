// The desktop's boards client against a server of the test's own: offline the run waits
// in the outbox file, across a restart of the game; back online it reaches the board.

#include "frontend/boards/BoardsClient.h"
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using namespace server_testing;
using nlohmann::json;

// A loopback port nothing listens on: bound, then closed.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str(), nullptr, false);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

boards::BoardsClient::Options ClientOptions(const fs::path& folder, int port) {
    boards::BoardsClient::Options o;
    o.server = "http://127.0.0.1:" + std::to_string(port) + "/";
    o.folder = folder;
    o.firstRetry = std::chrono::milliseconds(50);
    o.lastRetry = std::chrono::milliseconds(200);
    o.timeout = std::chrono::seconds(20);
    return o;
}

TEST(BoardsClient, ARunPlayedOfflineWaitsInTheOutboxAndReachesTheBoardOnceOnline) {
    const fs::path dir = Scratch("client-outbox");
    const fs::path settings = dir / "settings";
    std::vector<std::string> warnings;
    auto warn = [&warnings](const std::string& w) { warnings.push_back(w); };
    const RecordedRun run = RecordRun(41);
    std::string player;
    {
        boards::BoardsClient offline(ClientOptions(settings, ClosedPort()), warn);
        player = offline.identity().id;
        offline.Submit(run.text);
        EXPECT_FALSE(offline.WaitEmpty(std::chrono::milliseconds(500)));
        EXPECT_EQ(offline.pending(), 1u);
        ASSERT_TRUE(offline.lastAnswer().has_value());
        EXPECT_EQ(offline.lastAnswer()->status, 0);
    } // the game quits with the run unsent
    const json outbox = ReadJson(settings / "boards-outbox.json");
    ASSERT_TRUE(outbox.is_object()) << outbox;
    ASSERT_EQ(outbox["runs"].size(), 1u);
    EXPECT_EQ(outbox["runs"][0], run.text);
    const json identity = ReadJson(settings / "boards.json");
    EXPECT_EQ(identity["player"], player);
    EXPECT_EQ(identity["secret"].get<std::string>().size(), 32u);

    ServerProcess server("sqlite:" + (dir / "boards.db").string(), dir / "server.log");
    ASSERT_TRUE(server.ok());
    {
        // The next launch, online: the same player, and the run goes by itself.
        boards::BoardsClient online(ClientOptions(settings, server.port()), warn);
        EXPECT_EQ(online.identity().id, player);
        ASSERT_TRUE(online.WaitEmpty(std::chrono::seconds(30)));
        ASSERT_TRUE(online.lastAnswer().has_value());
        EXPECT_EQ(online.lastAnswer()->status, 200) << online.lastAnswer()->body;
    }
    EXPECT_TRUE(ReadJson(settings / "boards-outbox.json")["runs"].empty());
    auto res = server.Client().Get(("/v1/boards/1?around=" + player).c_str());
    ASSERT_TRUE(res);
    const json board = json::parse(res->body);
    EXPECT_EQ(board["player_rank"], 1);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["name"], identity["name"]);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    server.Stop();
    fs::remove_all(dir);
}

// A run the server refuses for good leaves the outbox; it is not sent again and again.
TEST(BoardsClient, ARefusedRunIsNotSentAgain) {
    const fs::path dir = Scratch("client-refused");
    ServerProcess server("sqlite:" + (dir / "boards.db").string(), dir / "server.log");
    ASSERT_TRUE(server.ok());
    RecordedRun run = RecordRun(41);
    run.replay.scene = "Menu";
    boards::BoardsClient client(ClientOptions(dir / "settings", server.port()), {});
    client.Submit(frontend::WriteReplay(run.replay));
    ASSERT_TRUE(client.WaitEmpty(std::chrono::seconds(30)));
    EXPECT_EQ(client.lastAnswer()->status, 422);
    EXPECT_NE(client.lastAnswer()->body.find("not_a_run"), std::string::npos);
    server.Stop();
    fs::remove_all(dir);
}

} // namespace

#if defined(FIVELANES_EXE)
// The shipped game in its window (SDL's dummy video): a run of Level1 played to the death
// screen with --server reaches the world board as the run the player played.
TEST(BoardsClient, TheDesktopGameSendsItsFinishedRunToTheServer) {
    const fs::path dir = Scratch("client-desktop");
    ServerProcess server("sqlite:" + (dir / "boards.db").string(), dir / "server.log");
    ASSERT_TRUE(server.ok());
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "data");
    const fs::path script =
        fs::path(FIVELANES_TEST_DIR) / ".." / "sdl" / "screens" / "death.script";
    const std::string cmd =
        "cd '" + dir.string() +
        "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='" +
        (dir / "config").string() + "' '" + FIVELANES_EXE +
        "' --renderer software --mute --data-dir '" + (dir / "data").string() +
        "' --server http://127.0.0.1:" + std::to_string(server.port()) + " --script '" +
        script.string() + "' 2> '" + (dir / "stderr").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const json identity = ReadJson(dir / "config" / "fivelanes" / "boards.json");
    ASSERT_TRUE(identity.is_object()) << "no boards.json in the settings folder";
    auto res = server.Client().Get(
        ("/v1/boards/1?around=" + identity["player"].get<std::string>()).c_str());
    ASSERT_TRUE(res);
    const json board = json::parse(res->body);
    ASSERT_EQ(board["entries"].size(), 1u) << res->body;
    EXPECT_EQ(board["player_rank"], 1);
    EXPECT_EQ(board["entries"][0]["name"], identity["name"]);
    // The board's run is the replay the game kept of the run.
    auto replay = server.Client().Get(
        ("/v1/runs/" + std::to_string(board["entries"][0]["run"].get<int>()) + "/replay").c_str());
    ASSERT_TRUE(replay);
    frontend::Replay stored;
    std::string error;
    ASSERT_TRUE(frontend::ParseReplay(replay->body, stored, error)) << error;
    EXPECT_EQ(stored.scene, "Level1");
    server.Stop();
    fs::remove_all(dir);
}
#endif

#if defined(FIVELANES_EXE)
// The shipped menu in its window with --server: the World view shows the server's board
// beside the local best, and the day's challenge entry plays the day's level with the
// day's seed, whose run lands on the day's board.
TEST(BoardsClient, TheDesktopMenuShowsTheWorldBoardAndPlaysTheDaysChallenge) {
    const fs::path dir = Scratch("client-world");
    ServerProcess server("sqlite:" + (dir / "boards.db").string(), dir / "server.log");
    ASSERT_TRUE(server.ok());
    auto posted = server.Client().Post("/v1/runs", Body(RecordRun(41), Player(1), "Ann").dump(),
                                       "application/json");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200) << posted->body;
    auto dailyAnswer = server.Client().Get("/v1/daily");
    ASSERT_TRUE(dailyAnswer);
    const int level = json::parse(dailyAnswer->body)["level"].get<int>();
    const std::string levelName = "Level" + std::to_string(level);

    fs::create_directories(dir / "config");
    fs::create_directories(dir / "data");
    const fs::path script = dir / "world.script";
    std::ofstream(script) << "store int ShoweFirst 1\nstore int maxScore1 23\nload Menu\n"
                             "frames 2\nboards wait\n"
                             // The header's World button, at its canvas pixel (y up).
                             "press 936 660\nboards wait\nscreenshot world.png\n"
                             "expect objects[World/Board/Name1].components[Text].fields.text "
                             "== \"Ann\"\n"
                             "expect objects[World/Board/Best].components[Text].fields.text "
                             "== \"23\"\n"
                             "expect objects[World/Daily/Caption].components[Text].fields.text "
                             "== \"Daily: Level "
                          << level
                          << "\"\n"
                             // The day's challenge, then home from its pause screen.
                             "press 320 184\nframes 2\nexpect scene == \""
                          << levelName
                          << "\"\n"
                             // Cut short: home from its pause screen, which ends the
                             // run in the menu, where the World button stands.
                             "frames 60\nclick PauseButton\nframes 1\n"
                             "click PauseScreen/Home\nframes 3\nboards wait\n";
    const std::string cmd =
        "cd '" + dir.string() +
        "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME='" +
        (dir / "config").string() + "' '" + FIVELANES_EXE +
        "' --renderer software --mute --data-dir '" + (dir / "data").string() +
        "' --server http://127.0.0.1:" + std::to_string(server.port()) + " --script '" +
        script.string() + "' 2> '" + (dir / "stderr").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << ReadText(dir / "stderr");
    const json identity = ReadJson(dir / "config" / "fivelanes" / "boards.json");
    ASSERT_TRUE(identity.is_object());
    auto res = server.Client().Get(
        ("/v1/boards/daily?around=" + identity["player"].get<std::string>()).c_str());
    ASSERT_TRUE(res);
    const json board = json::parse(res->body);
    EXPECT_EQ(board["player_rank"], 1) << res->body;
    server.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
#endif
