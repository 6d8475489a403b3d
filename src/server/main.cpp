// fivelanes-server: the world boards. Verifies every submitted run by playing its replay
// with the game's own code and keeps the boards in SQLite or PostgreSQL.

#include "server/Boards.h"
#include "server/Database.h"
#include "server/Service.h"
#include "server/Verifier.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <thread>

namespace {

// A signal handler receives only the signal number, so OnSignal reaches the service through this
// pointer. It is null except while main has a bound service to stop.
server::Service* running = nullptr;

void OnSignal(int) {
    if (running != nullptr) running->Stop();
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"fivelanes-server: world boards that accept only the scores their replays prove"};
    std::string db = "sqlite:boards.db";
    // Compiled in as a macro, so a binary moved to another machine needs --assets.
    std::string assets = FIVELANES_ASSETS_DIR;
    server::ServiceOptions o;
    // Held as a plain int for the parser and turned into a chrono duration after parsing, as is
    // cacheMs below.
    int budgetMs = 2000;
    bool quiet = false;
    app.add_option("--db", db, "sqlite:PATH (default sqlite:boards.db) or postgresql://...");
    app.add_option("--bind", o.bind, "Address to listen on (default 127.0.0.1: this machine only)");
    app.add_option("--port", o.port, "Port (default 8140; 0: any free port, printed)");
    app.add_option("--assets", assets, "The game's assets folder (default: the build's)");
    app.add_option("--workers", o.workers, "Verification threads (default: one per core)");
    app.add_option("--http-threads", o.httpThreads, "Connection threads (default 256)");
    app.add_option("--queue", o.queue,
                   "Runs waiting for a verifier before 503 (default 16 a worker)");
    app.add_option("--cpu-budget-ms", budgetMs, "CPU time one run's play may take (default 2000)");
    app.add_option("--player-limit", o.playerPerMinute,
                   "Submissions a minute per player (default 10; 0: no limit)");
    app.add_option("--address-limit", o.addressPerMinute,
                   "Submissions a minute per address (default 120; 0: no limit)");
    app.add_option("--read-limit", o.readsPerMinute,
                   "Board and replay reads a minute per address (default 1200; 0: no limit)");
    app.add_flag("--trust-proxy", o.trustProxy,
                 "Take the client's address from X-Real-IP (only behind a proxy that sets it)");
    int cacheMs = 1000;
    int connections = 16;
    app.add_option("--db-connections", connections,
                   "Database connections (SQLite: readers besides the one writer; default 16)");
    app.add_option("--board-cache-ms", cacheMs,
                   "How often a board held in memory is read again, for other processes' runs "
                   "(default 1000; 0: no board in memory)");
    // The check refuses 0 while parsing; turning the memory cache off is left to --board-cache-ms
    // 0.
    app.add_option("--board-cache-entries", o.boardCacheEntries,
                   "Best entries of a board held in memory (default 10000)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--quiet", quiet, "No line per request");
    bool prune = false;
    server::PruneOptions pruning;
    app.add_flag("--prune", prune,
                 "Prune the database once and exit (a nightly job beside the running servers)");
    // Zero passes this check and a negative number is refused, so pruning never gets a cutoff in
    // the future.
    app.add_option("--prune-keep-days", pruning.keepDays,
                   "Runs younger than this are kept whole (default 7)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--prune-keep-top", pruning.keepTop,
                   "Replays kept of each board's best runs (default 1000)")
        ->check(CLI::NonNegativeNumber);
    // The options are bound by reference, so their variables hold only defaults until here. The
    // macro returns from main itself on --help or a bad argument, before any database is opened.
    CLI11_PARSE(app, argc, argv);
    o.logRequests = !quiet;
    o.boardCache = std::chrono::milliseconds(cacheMs);
    o.limits.cpuBudget = std::chrono::milliseconds(budgetMs);

    std::string error;
    // Used only for the startup line; the service gets o.workers as given. hardware_concurrency
    // may return 0 when the count is unknown, hence the floor of 1: --workers 0 on 8 cores prints
    // 8.
    const int workers = o.workers > 0
                            ? o.workers
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Zero or a negative --db-connections is raised to 1. On failure the result is empty and the
    // reason is in error.
    auto database = server::OpenDatabase(db, std::max(1, connections), error);
    if (!database) {
        std::cerr << "fivelanes-server: " << error << "\n";
        return 1;
    }
    // An optional lets the constructor run inside the try while the object outlives that block.
    // Declared after database, it is destroyed before it.
    std::optional<server::Boards> boards;
    try {
        boards.emplace(*database);
    } catch (const std::exception& e) {
        std::cerr << "fivelanes-server: the database's schema: " << e.what() << "\n";
        return 1;
    }
    // Pruning ends the process before the verifier is built or a port is bound, so it can run
    // while a server holds the same port.
    if (prune) {
        try {
            const server::Pruned p = boards->Prune(pruning);
            std::cout << "fivelanes-server: pruned " << p.runsRemoved << " runs on no board and "
                      << p.replaysDropped << " replays below the best " << pruning.keepTop << "; "
                      << p.runsLeft << " runs left, " << p.replayBytesLeft << " bytes of replays"
                      << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "fivelanes-server: pruning: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    frontend::BootOptions boot;
    boot.builtInAssets = assets;
    const server::Verifier verifier(boot);

    // Boards and verifier are declared earlier and so outlive the service that uses them.
    server::Service service(*boards, verifier, o);
    // Binding comes before the startup line because with --port 0 the real port is known only
    // afterwards.
    if (!service.Bind(error)) {
        std::cerr << "fivelanes-server: " << error << "\n";
        return 1;
    }
    // Set before the handlers are installed; the other way round, a signal in between would find
    // null and be swallowed.
    running = &service;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The URL it serves, the database's kind but not its address (which may hold a password).
    std::cout << "fivelanes-server: listening on http://" << o.bind << ":" << service.port() << " ("
              << database->dialect() << ", " << workers << " verifiers)" << std::endl;
    service.Run();
    // Cleared before service is destroyed on return, so a late signal does nothing instead of
    // calling Stop on a dead object.
    running = nullptr;
    return 0;
}
