// fivelanes-headless: the headless runner built as WebAssembly and run under node, with
// the command line of `fivelanes --headless`, so the scenario tests run both builds the
// same way and expect the same results.

#include "frontend/common/GameSession.h"
#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/InputCommands.h"
#include "frontend/common/Replay.h"
#include "frontend/common/ReplayFiles.h"
#include "frontend/headless/DrawCommands.h"
#include "frontend/headless/ScenarioRunner.h"
#include "os/posix/PosixStoreFiles.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Usage(const std::string& what) {
    std::cerr << "fivelanes: " << what << " (see fivelanes --help)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string dataDir;
    std::string seed;
    std::vector<std::string> assets;
    bool offline = false;
    std::string script;
    std::string replay;

    CLI::App app{"Five Lanes' headless runner (WebAssembly, under node).", "fivelanes"};
    app.set_version_flag("--version", std::string("fivelanes ") + FIVELANES_VERSION);
    app.add_flag("--headless", headless, "Accepted for the desktop's command line; always on");
    app.add_option("--data-dir", dataDir, "Folder of the settings store")->type_name("DIR");
    // As text: CLI11 would take "-1" as the largest seed and cap longer numbers.
    app.add_option("--seed", seed, "Seed of the random generator")->type_name("N");
    app.add_option("--assets", assets, "Asset folder looked up before the built-in one")
        ->type_name("DIR")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    app.add_flag("--offline", offline, "Treat the network as unreachable");
    app.add_option("SCRIPT", script, "Scenario script to run");
    app.add_option("--replay", replay, "Play a replay and check that it reaches the recorded state")
        ->type_name("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        return Usage(e.what());
    }
    if (!replay.empty()) {
        // The same check as the desktop's `fivelanes --replay`: the game's assets, a
        // store in memory.
        frontend::Replay run;
        std::string error;
        if (!frontend::LoadReplayFile(replay, run, error)) {
            std::cerr << "fivelanes: " << error << "\n";
            return 1;
        }
        frontend::BootOptions boot;
        for (const auto& dir : assets)
            boot.assets.emplace_back(dir);
        boot.builtInAssets = fs::path(FIVELANES_ASSETS_DIR);
        frontend::GameSession session(boot);
        const frontend::ReplayResult result = frontend::PlayReplay(session.engine(), run);
        (result.matches ? std::cout : std::cerr) << result.message << "\n";
        return result.matches ? 0 : 1;
    }
    if (script.empty()) return Usage("SCRIPT is required");
    std::error_code ec;
    if (!fs::is_regular_file(script, ec)) return Usage("no such script file: " + script);

    frontend::BootOptions boot;
    for (const auto& dir : assets)
        boot.assets.emplace_back(dir);
    boot.builtInAssets = fs::path(FIVELANES_ASSETS_DIR);
    boot.dataDir = dataDir.empty() ? platform::DefaultDataFolder() : fs::path(dataDir);
    if (app.count("--seed") > 0) {
        const bool digits = !seed.empty() && seed.size() <= 20 &&
                            seed.find_first_not_of("0123456789") == std::string::npos;
        std::uint64_t value = 0;
        bool fits = digits;
        for (const char c : seed) {
            if (!fits) break;
            const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
            fits = value <= (UINT64_MAX - digit) / 10;
            value = value * 10 + digit;
        }
        if (!fits) return Usage("--seed: expected a whole number from 0 to 18446744073709551615");
        boot.seed = value;
    }
    boot.offline = offline;
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();

    // Keys and pad buttons as a window hands them over, by the default bindings.
    const frontend::FrontendSettings keySettings;
    frontend::FrontendInput keyInput;
    keyInput.SetSettings(&keySettings);
    headless::ScenarioRunner runner(engine);
    headless::AddDrawCommands(runner);
    frontend::AddInputCommands(runner, keyInput, keySettings);
    int status = 0;
    if (!runner.RunFile(script)) {
        std::cerr << runner.error() << "\n";
        status = 1;
    }
    engine.store().Save();
    return status;
}
