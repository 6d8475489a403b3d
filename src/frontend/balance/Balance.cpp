/*
 * Plays many bot games on worker threads and sums them up in a report. BalanceMain turns the
 * command line into BalanceOptions and hands them to RunAll, which either plays one chosen seed
 * and prints its outcome, or lists the (level, run) pairs and lets the threads take them one by
 * one. PlayRun builds a session of its own for each run, so the threads share just the preloaded
 * assets, two atomic counters and a results vector in which each run has its own slot. Once the
 * threads are joined, the menu's prices are read and WriteReport gets everything together.
 */
#include "frontend/balance/Balance.h"

#include "frontend/balance/Bot.h"
#include "frontend/balance/Report.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/Replay.h"
#include "frontend/common/Snapshot.h"
#include "game/Levels.h"
#include "os/posix/AtomicFile.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/GameObject.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace balance {

namespace fs = std::filesystem;

namespace {

// The fixed step of game time handed to the engine and the bot. Runs go as fast as the machine
// allows, so no result depends on the wall clock.
constexpr double kFrame = 1.0 / 60.0;
// The currency counters as the dump's "money" section names them, in counter order.
constexpr const char* kCounterNames[kCurrencies] = {
    "moneyGold", "moneyTurtle", "moneyCandy", "moneyLog",    "moneyFeather",
    "moneyFish", "moneyDice",   "moneyHorn",  "moneyPowder", "moneyHell"};

// Level and run are folded into one number before mixing: level 2, run 5 adds 2000011. Runs are
// capped at 100000 on the command line, below the factor 1000003, so two pairs under the same base
// never start from the same value.
std::uint64_t RunSeed(std::uint64_t base, int level, int run) {
    // SplitMix64 of the three: seeds of neighbouring runs share nothing.
    std::uint64_t z = base * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(level) * 1000003u +
                      static_cast<std::uint64_t>(run);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    // The mask clears the top bit, which keeps every seed in the range of a signed 64-bit integer,
    // 0 to 2^63 - 1.
    return (z ^ (z >> 31)) & 0x7FFFFFFFFFFFFFFFULL;
}

// Reads the counters out of the engine's own dump section. A counter that is missing or not an
// integer stays at 0.
std::array<std::int32_t, kCurrencies> Counters(platform::Engine& engine) {
    std::array<std::int32_t, kCurrencies> out{};
    for (const auto& [name, fn] : engine.dumpSections()) {
        if (name != "money") continue;
        // With exceptions turned off, bad JSON comes back as a discarded value, which is not an
        // object, so the check below ends the search with the counters at zero.
        const auto j = nlohmann::json::parse(fn(engine), nullptr, false);
        if (!j.is_object()) break;
        for (int i = 0; i < kCurrencies; ++i)
            if (auto it = j.find(kCounterNames[i]); it != j.end() && it->is_number_integer())
                out[static_cast<std::size_t>(i)] = it->get<std::int32_t>();
    }
    return out;
}

// A key never stored reads as 0, so PlayRun sees a missing "End" as not reached and a missing
// score as 0.
std::int32_t StoredInt(platform::Engine& engine, const std::string& key) {
    const auto& ints = engine.store().ints();
    auto it = ints.find(key);
    return it == ints.end() ? 0 : it->second;
}

std::unique_ptr<frontend::GameSession> Session(const BalanceOptions& options,
                                               const frontend::BootOptions& boot) {
    return options.shared ? std::make_unique<frontend::GameSession>(boot, options.shared)
                          : std::make_unique<frontend::GameSession>(boot);
}

} // namespace

// Steps the level frame by frame until the scene changes, the player object is gone or the frame
// cap is hit, then reads the outcome from the store and the money dump. The same options, level
// and seed set up the same game and the same bot.
RunResult PlayRun(const BalanceOptions& options, int level, int run, std::uint64_t seed) {
    frontend::BootOptions boot;
    boot.assets = options.assets;
    boot.builtInAssets = options.builtInAssets;
    boot.seed = seed;
    auto session = Session(options, boot);
    platform::Engine& engine = session->engine();
    engine.SetRecording(false); // nobody reads the event list of a thousand runs

    // Declared before the recorder, whose callback holds a reference to it, and so destroyed after
    // it. The recorder in turn comes after the session and goes before the engine it is attached
    // to. It is attached ahead of the scene load.
    std::optional<frontend::Replay> replay;
    std::optional<frontend::ReplayRecorder> recorder;
    if (!options.record.empty())
        recorder.emplace(engine, [&replay](const frontend::Replay& r) { replay = r; });

    RunResult r;
    r.level = level;
    r.run = run;
    r.seed = seed;
    const std::string scene = "Level" + std::to_string(level);
    if (!engine.LoadSceneNow(scene)) {
        std::cerr << "fivelanes balance: " << scene << " does not load\n";
        return r;
    }
    // A level with an end marker spawns it from its "SpawnerLast".
    for (const auto& object : engine.objects())
        for (const auto& c : object->components())
            if (c->type().name == "SpawnerLast") r.hasEndMarker = true;
    if (options.powers) {
        // The revive's rewarded ad must load and play: the simulated network answers, as
        // a phone on a good connection does (in 1.5 s; the ad rewards after 5 s).
        engine.ads().SetBackend(std::make_unique<platform::SimulatedAds>(
            [] { return platform::Reachability::LocalNetwork; }));
    }
    BotSkill skill = BotSkill::FromLevel(options.skill);
    skill.powers = options.powers;
    // The bot's seed follows from the run's seed but differs from it, so one number fixes both the
    // game and the bot without giving them the same seed.
    Bot bot(skill, seed ^ 0xB07B07B07ULL);
    // The cap is counted in frames, not in level time: 1200 s at 60 frames a second gives 72000,
    // plus 1.
    const auto maxFrames = static_cast<std::uint64_t>(options.maxSeconds / kFrame) + 1;
    // The level's own time: the end marker loads the menu, whose clock starts again.
    while (engine.sceneName() == scene) {
        // Looked up afresh each frame, since the object may have gone in the frame before. No
        // player means the run is over.
        const platform::ObjectRef player = engine.FindWithTag("Player");
        if (!player) break;
        if (r.frames >= maxFrames) {
            r.survived = true;
            break;
        }
        // Counted once for each frame played, from the position before it, so the lanes add up to
        // r.frames. LaneAt clamps to the outer lanes, which keeps the index in range.
        ++r.laneFrames[static_cast<std::size_t>(Bot::LaneAt(player.get()->position().y))];
        // The bot has to act before the frame: the touches and clicks it queues are input for the
        // step that follows.
        bot.BeforeFrame(engine, kFrame);
        engine.Frame(kFrame);
        ++r.frames;
        if (engine.sceneName() == scene) r.time = engine.levelTimeExact();
    }
    // The death screen pays its award in its first frames.
    for (int i = 0; i < 3 && !r.survived; ++i)
        engine.Frame(kFrame);
    if (recorder) recorder->Finish();
    r.score = StoredInt(engine, "Score" + std::to_string(level));
    r.reachedEnd = StoredInt(engine, "End") == 1;
    r.coins = Counters(engine);
    r.swipes = bot.swipes();
    r.shields = bot.shields();
    r.revives = bot.revives();
    // A replay that can't be written is reported on stderr, and the run's result is returned all
    // the same.
    if (replay) {
        const std::string error =
            platform::WriteFileAtomically(options.record, frontend::WriteReplay(*replay));
        if (!error.empty()) std::cerr << "fivelanes balance: " << error << "\n";
    }
    return r;
}

namespace {

// The item prices the menu scene holds, read from its components as a dump shows them.
std::vector<Item> ReadPrices(const BalanceOptions& options) {
    frontend::BootOptions boot;
    boot.assets = options.assets;
    boot.builtInAssets = options.builtInAssets;
    auto session = Session(options, boot);
    platform::Engine& engine = session->engine();
    std::vector<Item> items;
    // Without the menu the list stays empty; the shield prices below are left out too.
    if (!engine.LoadSceneNow("Menu")) return items;
    const auto snap = frontend::BuildSnapshot(engine);
    // Compares names from the second character on, so the case of the first letter doesn't matter:
    // "MoneyGold" and "moneyGold" both give 0. An unknown name, or one shorter than two
    // characters, gives -1, and the item is dropped below.
    auto counterOf = [](const std::string& moneyName) {
        for (int i = 0; i < kCurrencies; ++i)
            if (moneyName.size() > 1 &&
                std::string(kCounterNames[i]).substr(1) == moneyName.substr(1))
                return i;
        return -1;
    };
    for (const auto& o : snap["objects"]) {
        for (const auto& c : o["components"]) {
            const std::string type = c.value("type", "");
            const auto& f = c["fields"];
            Item item;
            if (type == "LevelManager" || type == "ShopManager") {
                item.kind = type == "LevelManager" ? "level unlock" : "character";
                item.currency = counterOf(f.value("MoneyName", ""));
            } else if (type == "TrailManager") {
                item.kind = "trail";
                item.currency = 0; // trails are paid in gold
            } else {
                continue;
            }
            item.name = o.value("path", "");
            item.price = f.value("price", 0);
            // Items without a known currency or with no positive price are left out of the
            // report's prices.
            if (item.currency >= 0 && item.price > 0) items.push_back(item);
        }
    }
    // Each shield level costs 5 x (its level) gold.
    for (int level = 1; level <= 6; ++level)
        items.push_back({"shield", "Shield level " + std::to_string(level), 0, 5 * level});
    return items;
}

// Redraws one line in place by means of the carriage return. With 250 of 1000 runs done in 10 s
// the rate is 25 runs/s, 30 s are left, and 7 of the 30 cells are filled (7.5 cut down).
void Progress(std::size_t done, std::size_t total, double seconds, bool final) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    // A rate of 0, before the first run is done, shows 0 s left instead of dividing by zero.
    const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0.0;
    constexpr int kWidth = 30;
    // Multiplied before dividing: these are whole numbers, and done / total alone would be 0 until
    // the very end.
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu runs, %.1f runs/s, %.0f s left ",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, total,
                 rate, left);
    if (final) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Takes the options by value because it fills in `shared` on its own copy, which the threads then
// read by reference. Returns 0, or 1 when the report can't be written.
int RunAll(BalanceOptions options) {
    if (options.oneRun) {
        // The seed is used as given, not passed through RunSeed: the seeds in the results are
        // already mixed, and mixing one again would play another game.
        const RunResult r = PlayRun(options, options.firstLevel, 0, options.runSeed);
        std::cout << "Level" << r.level << " seed " << r.seed << ": "
                  << (r.survived     ? "cut off"
                      : r.reachedEnd ? "reached the end marker"
                                     : "died")
                  << " at " << r.time << " s, score " << r.score;
        if (options.powers)
            std::cout << ", " << r.shields << " shield" << (r.shields == 1 ? "" : "s") << ", "
                      << r.revives << " revive" << (r.revives == 1 ? "" : "s");
        std::cout << "\n";
        return 0;
    }
    if (!options.shared) {
        // Parsing and checking a level costs about as much as playing a minute of it:
        // done once here, every run only builds its scene.
        frontend::BootOptions boot;
        boot.assets = options.assets;
        boot.builtInAssets = options.builtInAssets;
        // The menu holds the prices, and a run that reaches the end marker goes there.
        std::vector<std::string> scenes{"Menu"};
        for (int level = options.firstLevel; level <= options.lastLevel; ++level)
            scenes.push_back("Level" + std::to_string(level));
        options.shared = std::make_shared<const frontend::SharedAssets>(boot, scenes);
    }
    // Ordered by level, then run. With levels 1-10 and 100 runs each, work[250] is level 3, run
    // 50, and results[250] is its outcome.
    std::vector<std::pair<int, int>> work;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level)
        for (int run = 0; run < options.runs; ++run)
            work.emplace_back(level, run);
    // Sized in full before the threads start. Each thread writes only the slots it has claimed and
    // the vector never grows, so no lock is needed.
    std::vector<RunResult> results(work.size());
    std::atomic<std::size_t> next{0}, done{0};
    // hardware_concurrency may return 0 when the count is unknown, hence at least one thread.
    const int jobs = options.jobs > 0
                         ? options.jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The last run wakes the waiting thread at once: the bar's pace is not the runs'.
    std::mutex finishedMutex;
    std::condition_variable finished;
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j)
        pool.emplace_back([&] {
            // fetch_add gives each index to one thread only. Every thread leaves once it draws an
            // index past the end, so `next` finishes above work.size().
            for (std::size_t i; (i = next.fetch_add(1)) < work.size();) {
                const auto [level, run] = work[i];
                results[i] = PlayRun(options, level, run, RunSeed(options.seed, level, run));
                // True for exactly one thread, the one that finishes the last run.
                if (++done == work.size()) {
                    // The lock keeps the notification from falling between the waiting thread's
                    // check of `done` and its going to sleep, where it would be missed until the
                    // next 200 ms timeout.
                    const std::lock_guard<std::mutex> lock(finishedMutex);
                    finished.notify_all();
                }
            }
        });
    // The bar goes to stderr, and only when that is a terminal: its carriage returns would clutter
    // a log file.
    const bool bar = options.progress && ::isatty(2);
    {
        std::unique_lock<std::mutex> lock(finishedMutex);
        // Returns false at each 200 ms timeout with runs still to go, which is the moment to
        // redraw the bar, and true once all are done.
        while (!finished.wait_for(lock, std::chrono::milliseconds(200),
                                  [&] { return done.load() == work.size(); }))
            if (bar) Progress(done.load(), work.size(), elapsed(), false);
    }
    // All runs are done here, but the threads may still be leaving their loops. They hold
    // references to the locals above, and destroying an unjoined std::thread would end the
    // program.
    for (auto& t : pool)
        t.join();
    const double wall = elapsed();
    if (bar) Progress(done.load(), work.size(), wall, true);

    double played = 0.0;
    for (const auto& r : results)
        played += r.time;
    // The prices are read after `wall` was taken, so loading the menu doesn't count in the runs
    // per second.
    ReportInput input{options, results, ReadPrices(options), wall, played};
    std::string error;
    if (!WriteReport(input, error)) {
        std::cerr << "fivelanes balance: " << error << "\n";
        return 1;
    }
    std::cout << "fivelanes balance: " << results.size() << " runs, " << static_cast<long>(played)
              << " s of play in " << wall << " s (" << static_cast<long>(played / wall)
              << " s of play per second) on " << jobs << " threads\n"
              << "wrote " << (options.out / "report.html").string() << " and "
              << (options.out / "runs.csv").string() << "\n";
    return 0;
}

// A seed is a whole number from 0 to 2^64 - 1, in decimal, as on the game's own command
// line: anything else would quietly wrap or saturate into the seed of other runs.
std::uint64_t SeedOption(const std::string& text, const char* option) {
    // Reports bad text by throwing, so it has to be called inside BalanceMain's try block, which
    // turns the exception into a message and status 2.
    std::uint64_t seed = 0;
    if (!frontend::ParseSeed(text, seed))
        throw CLI::ValidationError(option, "takes a whole number from 0 to 18446744073709551615, "
                                           "not '" +
                                               text + "'");
    return seed;
}

// All the levels: "1-10".
std::string AllLevels() {
    return "1-" + std::to_string(game::kLevelCount);
}

// "3" or "1-10".
std::string LevelRange(std::string& text, int& first, int& last) {
    // Returns an empty string on success, otherwise the reason for refusing. `first` and `last`
    // are written only on success.
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    // The count of fields read tells the forms apart: "3" gives 1 and "1-10" gives 3. The last %c
    // is there to catch trailing text: "1-10x" gives 4 and is refused, as is "3x" with 2.
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (n == 1)
        b = a;
    else if (n != 3 || dash != '-')
        return "expected a level or a range such as " + AllLevels();
    // Also refuses a range that runs backwards, such as "5-3", which would leave RunAll with no
    // work.
    if (a < 1 || b > game::kLevelCount || a > b)
        return "levels run from 1 to " + std::to_string(game::kLevelCount);
    first = a;
    last = b;
    return {};
}

} // namespace

int BalanceMain(int argc, char** argv, const fs::path& builtInAssets) {
    BalanceOptions opt;
    opt.builtInAssets = builtInAssets;
    std::string levels = AllLevels();
    std::vector<std::string> assets;
    std::string out, record, seed = "1", runSeed;
    CLI::App app{"Bot runs of the levels, summed up in a report for level designers.",
                 "fivelanes balance"};
    app.add_option("--levels", levels,
                   "Levels to run: N or FIRST-LAST (default " + AllLevels() + ")");
    app.add_option("--runs", opt.runs, "Runs of each level (default 100)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--skill", opt.skill, "The bot's skill from 0 to 1 (default 0.7)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--seed", seed, "Seed the runs' seeds come from (default 1)");
    app.add_option("--jobs", opt.jobs, "Threads (default: every core)")->check(CLI::Range(1, 1024));
    app.add_option("--max-seconds", opt.maxSeconds,
                   "A run still going then is cut off, counted apart from deaths (default 1200)")
        ->check(CLI::Range(1.0, 36000.0));
    app.add_flag("--powers", opt.powers,
                 "The bot also plays the shield and the revive, as a good player would");
    app.add_option("--assets", assets, "Asset folder looked up before the built-in one")
        ->check(CLI::ExistingDirectory);
    app.add_option("--out", out, "Folder for report.html and runs.csv");
    // The option itself is kept because 0 is a valid seed: only its count tells whether it was
    // given.
    auto* runSeedOption = app.add_option("--run-seed", runSeed,
                                         "Play the one run of runs.csv with this seed (one level)");
    app.add_option("--record", record, "With --run-seed: write the run's replay to FILE");
    app.add_flag("!--no-progress", opt.progress, "No progress bar");
    try {
        app.parse(argc, argv);
        // The checks from here on need parsed values or compare two options, so they come after
        // parse. They throw CLI11's own error types to share the handler below.
        std::string why = LevelRange(levels, opt.firstLevel, opt.lastLevel);
        if (!why.empty()) throw CLI::ValidationError("--levels", why);
        // NaN passes every range check, and a bot of skill NaN never moves.
        if (!std::isfinite(opt.skill))
            throw CLI::ValidationError("--skill", "takes a number from 0 to 1");
        opt.seed = SeedOption(seed, "--seed");
        opt.oneRun = runSeedOption->count() > 0;
        if (opt.oneRun) opt.runSeed = SeedOption(runSeed, "--run-seed");
        if (opt.oneRun && opt.firstLevel != opt.lastLevel)
            throw CLI::ValidationError("--run-seed", "takes one level (--levels N)");
        if (!record.empty() && !opt.oneRun)
            throw CLI::ValidationError("--record", "goes with --run-seed");
        // Can't be marked as required on the option itself, since a single run writes no report
        // and needs no folder.
        if (!opt.oneRun && out.empty()) throw CLI::RequiredError("--out");
    } catch (const CLI::ParseError& e) {
        // --help also arrives as an exception, with exit code 0; app.exit prints the help text and
        // returns the status.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "fivelanes balance: " << e.what() << " (see fivelanes balance --help)\n";
        return 2;
    }
    for (const auto& a : assets)
        opt.assets.emplace_back(a);
    opt.out = out;
    opt.record = record;
    return RunAll(opt);
}

} // namespace balance
