#pragma once
// What the boards' API tests share: runs recorded on the game's own levels, a server
// process of the test's own on a loopback port, and the PostgreSQL cluster the CTest
// fixture started (tests/server/pg-cluster.sh).

#include "frontend/common/GameSession.h"
#include "frontend/common/Replay.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace server_testing {

namespace fs = std::filesystem;

inline fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::path(FIVELANES_TEST_SCRATCH) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct RecordedRun {
    std::string text;
    frontend::Replay replay;
};

// A run of `scene` played with a swipe every `every` frames (up, down, up ...), until the
// character is gone or `maxFrames` pass. Each pattern makes a run of its own.
inline RecordedRun RecordRun(int every, int maxFrames = 4000,
                             std::optional<std::uint64_t> seed = 11,
                             const std::string& scene = "Level1",
                             const std::vector<fs::path>& overlays = {}) {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    boot.assets = overlays;
    boot.seed = seed;
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    std::optional<frontend::Replay> run;
    frontend::ReplayRecorder recorder(engine, [&run](const frontend::Replay& r) { run = r; });
    EXPECT_TRUE(engine.LoadSceneNow(scene));
    int swipes = 0;
    for (int i = 0; i < maxFrames && engine.FindWithTag("Player"); ++i) {
        if (every > 0 && i % every == every / 2) {
            const float dy = (swipes++ % 2) ? 60.0f : -60.0f;
            engine.SetTouches({{platform::TouchPhase::Began, {640, 360}}});
            engine.Frame(1.0 / 60);
            engine.SetTouches({{platform::TouchPhase::Ended, {640, 360 + dy}}});
        }
        engine.Frame(1.0 / 60);
    }
    engine.Frame(1.0 / 60);
    recorder.Finish();
    EXPECT_TRUE(run.has_value());
    RecordedRun r;
    if (run) {
        r.replay = *run;
        r.text = frontend::WriteReplay(*run);
    }
    return r;
}

// fivelanes-server on 127.0.0.1 and a free port, its requests logged to a file.
class ServerProcess {
  public:
    ServerProcess(const std::string& db, const fs::path& log, std::vector<std::string> extra = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::FILE* err = std::fopen(log.c_str(), "a");
            if (err) dup2(fileno(err), 2);
            std::vector<std::string> args{FIVELANES_SERVER_EXE, "--db", db, "--port", "0"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        // The first line names the port; a server that cannot start says why in the log.
        std::string line;
        char c;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const auto at = line.rfind(':');
        const auto space = line.find(' ', at);
        if (at != std::string::npos && line.find("listening on") != std::string::npos)
            port_ = std::stoi(line.substr(at + 1, space - at - 1));
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    bool ok() const { return port_ > 0; }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        c.set_write_timeout(30, 0);
        return c;
    }
    // SIGTERM (or SIGKILL), then waits for it: at most 30 s before it is killed outright.
    int Stop(int signal = SIGTERM) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The URL of the cluster the CTest fixture started, or why there is none.
inline std::optional<std::string> PostgresUrl(std::string& why) {
    const fs::path dir = FIVELANES_PG_DIR;
    std::ifstream url(dir / "url");
    std::string line;
    if (url && std::getline(url, line) && !line.empty()) return line;
    std::ifstream skip(dir / "skip");
    std::getline(skip, why);
    if (why.empty()) why = "the PostgreSQL fixture did not run";
    return std::nullopt;
}

inline nlohmann::json Body(const RecordedRun& run, const std::string& player,
                           const std::string& name, const std::string& secret = "") {
    return {{"player", player},
            {"secret", secret.empty() ? std::string(32, 'a') + player.substr(0, 8) : secret},
            {"name", name},
            {"replay", run.text}};
}

// A player id of 32 hex digits made from a small number.
inline std::string Player(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "%032x", 0x51ee0000 + n);
    return id;
}

} // namespace server_testing
