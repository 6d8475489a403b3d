/*
 * Turns the shared command line into a RunOptions, then into a session's boot options or a replay
 * check, and runs scenario scripts on an engine. AddRunOptions ties the parser to the caller's
 * struct, which must therefore outlive the parsing done by Parse. Parse and CheckScriptFile give
 * -1 to go on and otherwise an exit status, so callers test for status >= 0. Misuse ends in 2
 * through Usage, while CheckReplay and RunScript give 1 for a failure at run time.
 */
#include "app/CommandLine.h"

#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/Replay.h"
#include "frontend/common/ReplayFiles.h"
#include "frontend/headless/BoardsCommands.h"
#include "frontend/headless/DrawCommands.h"
#include "frontend/headless/InputCommands.h"
#include "frontend/headless/ScenarioRunner.h"
#include "os/posix/AtomicFile.h"
#include "os/posix/PosixStoreFiles.h"
#include "platform/core/Engine.h"

#include <iostream>
#include <optional>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

void AddRunOptions(CLI::App& app, RunOptions& options) {
    app.add_flag("--headless", options.headless,
                 "Run SCRIPT with the fixed-step runner instead of opening a window");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the settings store (default: $XDG_DATA_HOME/fivelanes)")
        ->type_name("DIR");
    // As text, read by frontend::ParseSeed: CLI11 would take "-1" as the largest seed, cap longer
    // numbers without a word and read a leading 0 as octal.
    app.add_option_function<std::string>(
           "--seed",
           [&options](const std::string& text) {
               // CLI11 runs the validator below before this callback, so the text parses here;
               // without --seed the callback does not run and options.seed stays empty.
               std::uint64_t seed = 0;
               if (frontend::ParseSeed(text, seed)) options.seed = seed;
           },
           "Seed of the random generator")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string& text) {
                // A CLI11 validator answers with an empty string to accept and an error text to
                // refuse; the seed parsed here is thrown away.
                std::uint64_t seed = 0;
                return frontend::ParseSeed(text, seed)
                           ? std::string()
                           : std::string("expected a whole number from 0 to 18446744073709551615");
            },
            ""));
    // Without allow_extra_args(false) a vector option would go on taking values, so in "--assets
    // DIR SCRIPT" the script would be taken for a second folder.
    app.add_option("--assets", options.assets,
                   "Asset folder looked up before the built-in one (repeatable; the first "
                   "given is looked up first)")
        ->type_name("DIR")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    app.add_flag("--offline", options.offline, "Treat the network as unreachable");
    app.add_option("SCRIPT", options.script, "Scenario script to run (with --headless)");
    app.add_option("--replay", options.replay,
                   "Play a replay headless (with --window: in the window, at its speed) and "
                   "check that it reaches the recorded state")
        ->type_name("FILE");
}

int Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or version text and returns 0. Real errors bypass it, because
        // CLI11 has its own exit codes and this program promises 2.
        if (e.get_exit_code() == 0) return app.exit(e); // --help, --version
        return Usage(e.what());
    }
    return -1;
}

int Usage(const std::string& what) {
    std::cerr << "fivelanes: " << what << " (see fivelanes --help)\n";
    return 2;
}

int CheckScriptFile(const std::string& script) {
    std::error_code ec;
    // With the error_code overload a path that cannot be examined gives false, not an exception; a
    // folder is refused as well.
    if (!fs::is_regular_file(script, ec)) return Usage("no such script file: " + script);
    return -1;
}

frontend::BootOptions BootFor(const RunOptions& options, const fs::path& builtInAssets) {
    frontend::BootOptions boot;
    // The order of the command line is kept, which is what makes the first folder given the first
    // looked up.
    for (const auto& dir : options.assets)
        boot.assets.emplace_back(dir);
    boot.builtInAssets = builtInAssets;
    // Without a data folder (no --data-dir, no home) the store lives in memory.
    boot.dataDir =
        options.dataDir.empty() ? platform::DefaultDataFolder() : fs::path(options.dataDir);
    // Copied as an optional, so that no seed given stays distinct from a seed of 0.
    boot.seed = options.seed;
    boot.offline = options.offline;
    return boot;
}

int CheckReplay(const RunOptions& options, const fs::path& builtInAssets) {
    frontend::Replay replay;
    std::string error;
    if (!frontend::LoadReplayFile(options.replay, replay, error)) {
        std::cerr << "fivelanes: " << error << "\n";
        return 1;
    }
    // Built by hand and not by BootFor, so --data-dir, --seed and --offline have no effect on a
    // replay check; only the asset folders carry over.
    frontend::BootOptions boot;
    for (const auto& dir : options.assets)
        boot.assets.emplace_back(dir);
    boot.builtInAssets = builtInAssets;
    frontend::GameSession session(boot);
    const frontend::ReplayResult result = frontend::PlayReplay(session.engine(), replay);
    (result.matches ? std::cout : std::cerr) << result.message << "\n";
    return result.matches ? 0 : 1;
}

int RunScript(platform::Engine& engine, const std::string& script, const std::string& record,
              const std::filesystem::path& keepIn) {
    // Holds a copy of the latest run handed over. After a script with three runs, `record` gets
    // the third, while `keepIn` has been given all three.
    std::optional<frontend::Replay> lastRun;
    std::optional<frontend::ReplayRecorder> recorder;
    bool kept = true;
    if (!record.empty() || !keepIn.empty())
        recorder.emplace(engine, [&](const frontend::Replay& r) {
            lastRun = r;
            std::string error;
            // A failed save does not stop the script: it is reported here, and `kept` turns the
            // exit status to 1 at the end.
            if (!keepIn.empty() && !frontend::SaveRunReplay(keepIn, r, error)) {
                std::cerr << "fivelanes: cannot keep the run's replay: " << error << "\n";
                kept = false;
            }
        });
    // Keys and pad buttons as a window hands them over, by the default bindings.
    // No options screen and no ads here: the front end's own keys do nothing.
    frontend::FrontendSettings keySettings;
    // keyInput is given the address of keySettings, and the router is built over both, so they are
    // declared in this order and live until the function returns.
    frontend::FrontendInput keyInput;
    keyInput.SetSettings(&keySettings);
    frontend::InputHost noHost;
    frontend::InputRouter router({engine, keyInput, keySettings, nullptr, nullptr, noHost});
    headless::ScenarioRunner runner(engine);
    headless::AddDrawCommands(runner);
    headless::AddBoardsCommands(runner);
    frontend::AddInputCommands(runner, router, keyInput);
    int status = 0;
    // No early return on failure: the recorder below is still finished and the replay written, but
    // the status stays 1 even if that succeeds.
    if (!runner.RunFile(script)) {
        std::cerr << runner.error() << "\n";
        status = 1;
    }
    if (recorder) {
        // Finish comes before `kept` and `lastRun` are read, so that a run handed over this late
        // still counts.
        recorder->Finish();
        if (!kept) status = 1;
        if (record.empty()) {
            // Only kept in the data folder.
        } else if (!lastRun) {
            std::cerr << "fivelanes: the script played no run to record\n";
            // Asking for a recording of a script that played no run is a failure, and no file is
            // written. In the next branch an empty string from WriteFileAtomically means success.
            status = 1;
        } else if (const std::string error =
                       platform::WriteFileAtomically(record, frontend::WriteReplay(*lastRun));
                   !error.empty()) {
            std::cerr << "fivelanes: " << error << "\n";
            status = 1;
        }
    }
    return status;
}

} // namespace app
