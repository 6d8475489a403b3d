// The boards' load benchmark: fivelanes-server on a database of its own on loopback, with
// 3-minute runs a skilled bot played. Bounded in count and time; prints the figures of
// docs/boards-operations.md.
//
//   fivelanes-boards-load --server build/default/fivelanes-server --db sqlite:/tmp/x.db
//
// 1. the CPU cost of one verification, in this process, one thread;
// 2. throughput: `--clients` clients submitting back to back, runs verified a second;
// 3. latency: the same clients submitting `--rate` runs a second between them (open loop),
//    submission p50/p99;
// 4. board reads: `--read-rate` reads a second (top ten and a player's window), p50/p99.

#include "frontend/balance/Balance.h"
#include "frontend/common/GameSession.h"
#include "server/Verifier.h"

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// A started server as the parent process sees it. The defaults mean "none": port stays 0 unless
// StartServer reads a listening line, and main takes that as a failed start; pid goes back to -1
// once StopServer has reaped the child.
struct Server {
    pid_t pid = -1;
    int port = 0;
};

// Forks and execs the command in argsIn, with its stdout on a pipe and its stderr in the log file,
// then blocks until the first line of output or its end. The port is parsed from that line, so the
// server is already listening when this returns with a port.
Server StartServer(const std::vector<std::string>& argsIn, const fs::path& log) {
    Server s;
    int out[2];
    if (pipe(out) != 0) return s;
    s.pid = fork();
    if (s.pid == 0) {
        // The pipe's write end becomes stdout, after which both original descriptors are surplus
        // in the child.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (std::FILE* err = std::fopen(log.c_str(), "w")) dup2(fileno(err), 2);
        std::vector<std::string> args = argsIn;
        // These pointers lead into the strings of args, so args must not change or go away before
        // execvp.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file when
    // the child dies without printing a line.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const auto at = line.rfind(':');
    if (line.find("listening on") != std::string::npos)
        s.port = std::stoi(line.substr(at + 1, line.find(' ', at) - at - 1));
    return s;
}

// Asks the server to end with SIGTERM and waits until it has, so no zombie is left. Resetting pid
// makes a second call do nothing.
void StopServer(Server& s) {
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    int status = 0;
    waitpid(s.pid, &status, 0);
    s.pid = -1;
}

// Takes its own copy of the values to sort, so the caller's order is kept. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is p times the count, rounded down: of 10 values, p = 0.99 gives 9.9, so index 9,
    // the largest. The clamp keeps p = 1 inside the array.
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()));
    return v[i];
}

// A made-up player id of 32 hex digits, zero-padded, the same for the same i. Submit and Reads
// both use it, so the reads ask about players who have submitted runs.
std::string PlayerId(std::size_t i) {
    char id[40];
    std::snprintf(id, sizeof id, "%032zx", 0xb0a4d000 + i);
    return id;
}

// The server's CPU time so far (user and system, all its threads), from /proc.
double ServerCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses, which may itself hold spaces or
    // parentheses, so fields are counted from the last closing one.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    double user = 0, system = 0;
    // The text after the name begins at field 3, hence the start value. Fields 14 and 15 are user
    // and system time in clock ticks; at 100 ticks a second, 250 and 50 make 3.0 seconds.
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) user = std::stod(f);
        if (i == 15) {
            system = std::stod(f);
            break;
        }
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
    double l[3] = {0, 0, 0};
    if (getloadavg(l, 3) != 3) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", l[0], l[1], l[2]);
    return text;
}

// CPU time of this whole process, over all its threads. The difference of two calls is one
// verification's cost only while no other thread is working, so main joins the run makers first.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Submissions of runs[from, to) by `clients` threads; `rate` > 0 spaces their starts
// evenly (open loop), 0 sends back to back. Latencies in ms, and the failures.
struct Phase {
    // One entry for each request, failed ones included, in the order they finished.
    std::vector<double> ms;
    int failed = 0;
    // Wall time from before the threads start until the last has joined.
    double seconds = 0;
    std::string firstFailure;
};

// The threads share one atomic counter, so each run in the range is sent exactly once, by
// whichever client is free. A thread leaves when the index it draws is past the end.
Phase Submit(int port, const std::vector<std::string>& runs, std::size_t from, std::size_t to,
             int clients, double rate) {
    Phase p;
    std::mutex m;
    std::atomic<std::size_t> next{from};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < clients; ++t)
        pool.emplace_back([&] {
            // Each thread has a client of its own, and keep-alive lets it reuse the connection, so
            // connecting need not be paid for at every request. Without TCP_NODELAY small packets
            // could be held back and add to the latency.
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(60, 0);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            for (std::size_t i = next++; i < to; i = next++) {
                // Start times are counted from the phase's start, not from the last answer, so
                // delays do not add up: with from = 600 and rate = 100, run 850 is due at 2.5 s. A
                // time already past returns at once.
                if (rate > 0)
                    std::this_thread::sleep_until(
                        start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>((i - from) / rate)));
                // The index picks both the run and the player. It carries on from one phase to the
                // next, so each submission comes from a different player.
                const json body{{"player", PlayerId(i)},
                                {"secret", std::string(32, 'c')},
                                {"name", "Load"},
                                {"replay", runs[i]}};
                const auto t0 = Clock::now();
                auto res = c.Post("/v1/runs", body.dump(), "application/json");
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // The lock is taken after the time is measured, so waiting for another client to
                // record its result does not count as latency.
                std::lock_guard lock(m);
                p.ms.push_back(ms);
                // The result is empty when no answer came at all, so it must be tested before the
                // status is read.
                if (!res || res->status != 200) {
                    ++p.failed;
                    if (p.firstFailure.empty())
                        p.firstFailure = res ? std::to_string(res->status) + " " + res->body
                                             : "no answer: " + httplib::to_string(res.error());
                }
            }
        });
    // The threads hold references to the locals here, so all must end before the results are read
    // or returned.
    for (auto& t : pool)
        t.join();
    p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return p;
}

// Sends board reads at a fixed rate from 32 threads, in the same way as Submit: 1000 a second for
// 5 seconds makes 5000 reads, number i due i / rate seconds after the start. The players count
// wraps the index, so only ids below it are asked for.
Phase Reads(int port, double rate, double seconds, std::size_t players) {
    Phase p;
    std::mutex m;
    const std::size_t total = static_cast<std::size_t>(rate * seconds);
    std::atomic<std::size_t> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < 32; ++t)
        pool.emplace_back([&] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            for (std::size_t i = next++; i < total; i = next++) {
                std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(i / rate)));
                // Half the top ten everyone sees, half a player's own window.
                const std::string path =
                    i % 2 ? "/v1/boards/1?limit=10"
                          : "/v1/boards/1?limit=10&around=" + PlayerId(i % players);
                const auto t0 = Clock::now();
                auto res = c.Get(path.c_str());
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                std::lock_guard lock(m);
                p.ms.push_back(ms);
                if (!res || res->status != 200) ++p.failed;
            }
        });
    for (auto& t : pool)
        t.join();
    p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return p;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"The boards' load benchmark (loopback only)"};
    std::string serverExe = "fivelanes-server", db, cores = "0,1", assets = FIVELANES_ASSETS_DIR;
    int throughputRuns = 600, latencyRuns = 1000, clients = 200, workers = 2;
    double rate = 100, readRate = 1000, readSeconds = 5;
    app.add_option("--server", serverExe, "fivelanes-server to run");
    app.add_option("--db", db, "sqlite:PATH or postgresql://... (an empty database)")->required();
    app.add_option("--cores", cores, "CPUs the server may use (taskset list; default 0,1)");
    app.add_option("--workers", workers, "The server's verifiers (default 2)");
    int niceness = 0;
    bool realtime = false;
    app.add_flag("--realtime", realtime,
                 "Run the server under the round-robin real-time policy (as root): its two "
                 "cores are its own, as on a machine of its own, but for the kernel's 5 %");
    app.add_option("--nice", niceness,
                   "The server's niceness (default 0; below 0, as root, its two cores are "
                   "nearly its own on a machine busy with other work)");
    app.add_option("--throughput-runs", throughputRuns, "Runs sent back to back (default 600)");
    app.add_option("--latency-runs", latencyRuns, "Runs sent at --rate (default 1000)");
    app.add_option("--clients", clients, "Concurrent clients (default 200)");
    app.add_option("--rate", rate, "Runs a second in the latency phase (default 100)");
    app.add_option("--read-rate", readRate, "Board reads a second (default 1000)");
    app.add_option("--read-seconds", readSeconds, "How long the reads go on (default 5)");
    CLI11_PARSE(app, argc, argv);

    // 3-minute runs of a skilled bot, each of its own seed; a run that ends sooner is
    // replaced, so that every submission costs a whole three minutes of play.
    const std::size_t needed = static_cast<std::size_t>(throughputRuns + latencyRuns);
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    const fs::path tmp =
        fs::temp_directory_path() / ("fivelanes-boards-load-" + std::to_string(getpid()));
    fs::create_directories(tmp);
    // Sized before the threads start, so each can write its own element without a lock and nothing
    // is ever reallocated under them.
    std::vector<std::string> runs(needed);
    {
        const auto t0 = Clock::now();
        std::atomic<std::size_t> made{0};
        std::atomic<std::uint64_t> seed{1};
        frontend::BootOptions boot;
        boot.builtInAssets = assets;
        auto shared = std::make_shared<const frontend::SharedAssets>(
            boot, std::vector<std::string>{"Level1"});
        std::vector<std::thread> pool;
        // Half of the hardware threads but at least two, which also covers hardware_concurrency
        // returning 0 for "unknown".
        const unsigned threads = std::max(2u, std::thread::hardware_concurrency() / 2);
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                balance::BalanceOptions o;
                o.builtInAssets = assets;
                o.skill = 1.0;
                o.maxSeconds = 180.0;
                o.shared = shared;
                o.progress = false;
                // One file for each thread, used again for every run it plays, so the text must be
                // read back before the next PlayRun.
                o.record = tmp / ("run-" + std::to_string(t) + ".replay");
                for (;;) {
                    // The shared counter gives every attempt a different seed, whichever thread
                    // makes it: 7919, 15838 and so on.
                    const std::uint64_t s = seed++ * 7919;
                    const balance::RunResult r = balance::PlayRun(o, 1, 0, s);
                    if (!r.survived) continue;
                    // Only a run that lasted claims a slot, so no slot is left empty by one that
                    // ended early. Threads still playing when the last slot goes finish their run,
                    // draw an index past the end and drop it.
                    const std::size_t i = made++;
                    if (i >= needed) return;
                    std::ifstream in(o.record);
                    std::stringstream text;
                    text << in.rdbuf();
                    runs[i] = text.str();
                }
            });
        for (auto& t : pool)
            t.join();
        std::cerr << "made " << needed << " 3-minute runs in "
                  << std::chrono::duration<double>(Clock::now() - t0).count() << " s\n";
    }

    // 1. One verification's CPU cost, here, on one thread.
    double cpuMs = 0;
    {
        frontend::BootOptions boot;
        boot.builtInAssets = assets;
        const server::Verifier verifier(boot);
        const int n = 50;
        // Read after the verifier is built, so loading its assets is not part of the figure.
        const double c0 = CpuSeconds();
        for (int i = 0; i < n; ++i) {
            const server::Verdict v = verifier.Verify(runs[static_cast<std::size_t>(i)], {});
            if (!v.accepted()) {
                std::cerr << "run " << i << " does not verify: " << v.message << "\n";
                return 1;
            }
        }
        // Seconds for all n runs turned into milliseconds for one: 2.5 s over 50 runs is 50 ms.
        cpuMs = (CpuSeconds() - c0) * 1000.0 / n;
    }

    std::vector<std::string> prefix;
    if (niceness != 0) prefix = {"nice", "-n", std::to_string(niceness)};
    // Replaces the nice prefix instead of adding to it, so --realtime wins when both are given.
    if (realtime) prefix = {"chrt", "--rr", "1"};
    // Port 0 leaves the choice of a free port to the system, which is why StartServer has to read
    // the number back.
    std::vector<std::string> args{"taskset",   "-c",
                                  cores,       serverExe,
                                  "--db",      db,
                                  "--port",    "0",
                                  "--workers", std::to_string(workers),
                                  "--quiet",   "--player-limit",
                                  "0",         "--address-limit",
                                  "0",         "--read-limit",
                                  "0",         "--queue",
                                  "100000"};
    // The result reads like "nice -n -5 taskset -c 0,1 fivelanes-server ...". Each of these tools
    // execs the next in place, so the forked pid ends up as the server's own and ServerCpuSeconds
    // can measure it.
    args.insert(args.begin(), prefix.begin(), prefix.end());
    Server s = StartServer(args, tmp / "server.log");
    if (s.port <= 0) {
        std::cerr << "the server did not start (see " << (tmp / "server.log") << ")\n";
        return 1;
    }
    const std::string loadBefore = LoadAverage();
    // The four CPU readings bracket the three phases, so each difference belongs to one phase. The
    // reads come last, when the boards hold the submitted runs.
    const double cpu0 = ServerCpuSeconds(s.pid);
    const Phase through =
        Submit(s.port, runs, 0, static_cast<std::size_t>(throughputRuns), clients, 0);
    const double cpu1 = ServerCpuSeconds(s.pid);
    // Takes up where the throughput phase stopped, by default runs 600 to 1599, so no run is sent
    // twice.
    const Phase latency =
        Submit(s.port, runs, static_cast<std::size_t>(throughputRuns), needed, clients, rate);
    const double cpu2 = ServerCpuSeconds(s.pid);
    const Phase reads = Reads(s.port, readRate, readSeconds, needed);
    const double cpu3 = ServerCpuSeconds(s.pid);
    const std::string loadAfter = LoadAverage();
    // Must come after the last CPU reading, since the process's /proc entry is gone once it has
    // been reaped.
    StopServer(s);
    // The server's log is in this folder, so it is kept when a request failed.
    if (through.failed + latency.failed + reads.failed == 0)
        fs::remove_all(tmp);
    else
        std::cerr << "the server's log: " << (tmp / "server.log") << "\n";

    const double runsPerSecond = static_cast<double>(through.ms.size()) / through.seconds;
    std::printf("| figure | goal | measured |\n| --- | --- | --- |\n");
    std::printf("| CPU of one verification (3-minute run, one thread) | - | %.1f ms |\n", cpuMs);
    std::printf(
        "| verified 3-minute runs a second, %d clients back to back, %d verifiers on cores %s "
        "| >= 100 | %.0f (%d failed) |\n",
        clients, workers, cores.c_str(), runsPerSecond, through.failed);
    std::printf(
        "| submission p50 / p99 at %.0f runs a second, %d clients | p99 <= 250 ms | %.1f / %.1f ms "
        "(%d failed) |\n",
        rate, clients, Percentile(latency.ms, 0.5), Percentile(latency.ms, 0.99), latency.failed);
    std::printf("| board read p50 / p99 at %.0f reads a second | p99 <= 10 ms | %.2f / %.2f ms "
                "(%d failed) |\n",
                readRate, Percentile(reads.ms, 0.5), Percentile(reads.ms, 0.99), reads.failed);
    // CPU time, which the other work on shared cores does not inflate as it does the clock.
    std::printf(
        "| server CPU a submission, whole (HTTP, JSON, verification, database) | - | %.1f ms "
        "back to back, %.1f ms at %.0f a second |\n",
        (cpu1 - cpu0) * 1000.0 / static_cast<double>(through.ms.size()),
        (cpu2 - cpu1) * 1000.0 / static_cast<double>(latency.ms.size()), rate);
    // Runs divided by CPU seconds is what one core could do: 600 runs for 12 s of CPU are 50 a
    // second, so 100 on two cores.
    std::printf(
        "| runs a second 2 whole cores would verify, from that CPU time | >= 100 | %.0f |\n",
        2.0 * static_cast<double>(through.ms.size()) / (cpu1 - cpu0));
    // CPU seconds over wall seconds gives the cores in use, and halving it gives the share of two:
    // 8 s of CPU in a 10 s phase is 40 %.
    std::printf("| server cores busy at %.0f runs a second | - | %.0f %% of 2 |\n", rate,
                100.0 * (cpu2 - cpu1) / latency.seconds / 2.0);
    // The floor of 1 avoids dividing by zero when the rate and duration asked for come to no
    // reads.
    std::printf("| server CPU a board read | - | %.3f ms |\n",
                (cpu3 - cpu2) * 1000.0 /
                    static_cast<double>(std::max<std::size_t>(1, reads.ms.size())));
    std::printf("\nload average (1, 5, 15 min) before: %s, after: %s; server %s\n",
                loadBefore.c_str(), loadAfter.c_str(),
                realtime ? "real-time (round robin)"
                         : ("niceness " + std::to_string(niceness)).c_str());
    if (!through.firstFailure.empty())
        std::cerr << "first failure: " << through.firstFailure << "\n";
    if (!latency.firstFailure.empty())
        std::cerr << "first failure: " << latency.firstFailure << "\n";
    // The exit status tells only whether every request was answered with 200; a missed goal shows
    // in the table but does not change it.
    return through.failed + latency.failed + reads.failed == 0 ? 0 : 1;
}
