// fivelanes: the command line, the engine's set-up, and the choice of front end.

#include "frontend/balance/Balance.h"
#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/InputCommands.h"
#include "frontend/common/Replay.h"
#include "frontend/common/ReplayFiles.h"
#include "frontend/headless/DrawCommands.h"
#include "frontend/headless/ScenarioRunner.h"
#if defined(FIVELANES_HAVE_SDL)
#include "frontend/sdl/DesktopApp.h"
#include "frontend/sdl/DesktopSettings.h"
#endif
#include "os/linux/DesktopServices.h"
#include "os/posix/AtomicFile.h"
#include "os/posix/PosixStoreFiles.h"
#include "os/posix/ProcessEnvironment.h"
#include "platform/core/Engine.h"
#include "platform/core/Network.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    bool headless = false;
    std::string dataDir;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::vector<std::string> assets;
    bool offline = false;
    std::string script;
    std::string replay;
    std::string record;
    // The desktop window's.
    std::string renderer = "auto";
    std::string window;
    bool fullscreen = false;
    bool mute = false;
    std::int64_t frames = 0;
    std::string windowScript;
    std::string server; // the world boards' server; none: the game is as without one
};

// The built-in assets: a folder next to the executable or in an installed share/
// folder, so that a copied or installed build finds its own; else the source tree's.
fs::path BuiltInAssets() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        for (const fs::path& candidate :
             {dir / "assets", dir / ".." / "share" / "fivelanes" / "assets"})
            if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
    }
    return fs::path(FIVELANES_ASSETS_DIR);
}

// CLI11 would take "-1" as the largest seed and cap longer numbers without a word.
std::string SeedText(std::string& text) {
    const char* const kWant = "expected a whole number from 0 to 18446744073709551615";
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return kWant;
    errno = 0;
    (void)std::strtoull(text.c_str(), nullptr, 10);
    return errno == ERANGE ? kWant : std::string();
}

// Errors of the command line: one line, exit status 2.
int Usage(const std::string& what) {
    std::cerr << "fivelanes: " << what << " (see fivelanes --help)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    [[maybe_unused]] const auto processStart = std::chrono::steady_clock::now();
    if (argc > 1 && std::string_view(argv[1]) == "balance")
        return balance::BalanceMain(argc - 1, argv + 1, BuiltInAssets());
    Options opt;
    CLI::App app{"Five Lanes: swipe between five lanes, dodge hazards, catch coins.", "fivelanes"};
    app.set_version_flag("--version", std::string("fivelanes ") + FIVELANES_VERSION);
    app.add_flag("--headless", opt.headless,
                 "Run SCRIPT with the fixed-step runner instead of opening a window");
    app.add_option("--data-dir", opt.dataDir,
                   "Folder of the settings store (default: $XDG_DATA_HOME/fivelanes)")
        ->type_name("DIR");
    app.add_option("--seed", opt.seed, "Seed of the random generator")
        ->type_name("N")
        ->check(CLI::Validator(SeedText, ""));
    app.add_option("--assets", opt.assets,
                   "Asset folder looked up before the built-in one (repeatable; the first "
                   "given is looked up first)")
        ->type_name("DIR")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    app.add_flag("--offline", opt.offline, "Treat the network as unreachable");
    app.add_option("--server", opt.server,
                   "World boards server (http:// or https://): finished runs are sent there "
                   "in the background, waiting in an outbox while offline");
    app.add_option("SCRIPT", opt.script, "Scenario script to run (with --headless)");
    app.add_option("--replay", opt.replay,
                   "Play a replay headless (with --window: in the window, at its speed) and "
                   "check that it reaches the recorded state")
        ->type_name("FILE");
    app.add_option("--record", opt.record,
                   "With --headless: write the replay of the script's last run to FILE")
        ->type_name("FILE");
    // The desktop window's options.
    app.add_option("--renderer", opt.renderer,
                   "auto: the accelerated renderer where a driver exists, else software")
        ->type_name("auto|software")
        ->check(CLI::IsMember({"auto", "software"}));
    app.add_option("--window", opt.window,
                   "Window size in points (default: the last one); with --replay, play it in "
                   "the window")
        ->type_name("[WxH]")
        ->expected(0, 1);
    app.add_flag("--fullscreen", opt.fullscreen, "Start in fullscreen");
    app.add_flag("--mute", opt.mute, "Play without sound");
    app.add_option("--frames", opt.frames,
                   "Quit after N presented frames, printing the time to the first one and the "
                   "mean frame time")
        ->type_name("N")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
    app.add_option("--script", opt.windowScript,
                   "Run a scenario script in the window, drawing every frame (adds the command "
                   "`screenshot FILE.png`)")
        ->type_name("SCRIPT");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e); // --help, --version
        return Usage(e.what());
    }
    opt.seedGiven = app.count("--seed") > 0;

    if (opt.headless) {
        if (opt.script.empty()) return Usage("--headless needs a SCRIPT");
        std::error_code ec;
        if (!fs::is_regular_file(opt.script, ec))
            return Usage("no such script file: " + opt.script);
    }

    if (!opt.record.empty() && !opt.headless) return Usage("--record goes with --headless");
    [[maybe_unused]] int windowW = 0, windowH = 0; // the window's, when there is one
#if defined(FIVELANES_HAVE_SDL)
    if (!opt.window.empty() && !desktop::ParseWindowSize(opt.window, windowW, windowH))
        return Usage("--window: expected WxH, such as 1280x720, got \"" + opt.window + "\"");
    // What every window of this process takes from the command line.
    auto windowOptions = [&] {
        desktop::DesktopOptions desk;
        desk.renderer = opt.renderer == "software" ? desktop::RendererChoice::Software
                                                   : desktop::RendererChoice::Auto;
        desk.windowWidth = windowW;
        desk.windowHeight = windowH;
        desk.fullscreen = opt.fullscreen;
        desk.mute = opt.mute;
        desk.settingsFolder = desktop::DefaultSettingsFolder();
        desk.processStart = processStart;
        return desk;
    };
#endif
    if (!opt.replay.empty()) {
        if (opt.headless) return Usage("--replay and --headless do not go together");
        if (!opt.windowScript.empty()) return Usage("--replay and --script do not go together");
        const bool inWindow = app.count("--window") > 0;
#if !defined(FIVELANES_HAVE_SDL)
        if (inWindow) return Usage("--window: this build has no window");
#endif
        frontend::Replay replay;
        std::string error;
        if (!frontend::LoadReplayFile(opt.replay, replay, error)) {
            std::cerr << "fivelanes: " << error << "\n";
            return 1;
        }
        // A replay needs nothing of this machine: the game's assets and a store in memory.
        frontend::BootOptions boot;
        for (const auto& dir : opt.assets)
            boot.assets.emplace_back(dir);
        boot.builtInAssets = BuiltInAssets();
        frontend::GameSession session(boot);
#if defined(FIVELANES_HAVE_SDL)
        if (inWindow) {
            // The same session as headless, so that the same frames run: no host services,
            // and an ads back end for the window that the engine never hears from (the
            // replay's ad events are all it gets). The window keeps its settings.
            platform::SimulatedAds ads([] { return platform::Reachability::None; });
            desktop::DesktopOptions desk = windowOptions();
            desk.replay = &replay;
            return desktop::RunDesktop(session, ads, desk);
        }
#endif
        const frontend::ReplayResult result = frontend::PlayReplay(session.engine(), replay);
        (result.matches ? std::cout : std::cerr) << result.message << "\n";
        return result.matches ? 0 : 1;
    }
    if (!opt.windowScript.empty()) {
        if (opt.headless) return Usage("--script runs in the window; --headless takes SCRIPT");
        std::error_code ec;
        if (!fs::is_regular_file(opt.windowScript, ec))
            return Usage("no such script file: " + opt.windowScript);
    }

#if !defined(FIVELANES_HAVE_SDL)
    if (!opt.headless) {
        std::cout << "fivelanes: the desktop front end is not built yet; run a scenario with "
                     "--headless SCRIPT (see --help).\n";
        return 0;
    }
#endif

    // Without a data folder (no --data-dir, no home) the store lives in memory.
    frontend::BootOptions boot;
    for (const auto& dir : opt.assets)
        boot.assets.emplace_back(dir);
    boot.builtInAssets = BuiltInAssets();
    boot.dataDir = opt.dataDir.empty() ? platform::DefaultDataFolder() : fs::path(opt.dataDir);
    if (opt.seedGiven) boot.seed = opt.seed;
    boot.offline = opt.offline;
    // What every desktop run has, the headless runner's included: the process's environment
    // (FIVELANES_AD_UNIT_*, FIVELANES_URL_OPENER) and warnings on standard error.
    boot.environment = std::make_shared<platform::ProcessEnvironment>();
    boot.warnings = std::make_shared<platform::StderrWarnings>();
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();

    int status = 0;
    if (opt.headless) {
        std::optional<frontend::Replay> lastRun;
        std::optional<frontend::ReplayRecorder> recorder;
        if (!opt.record.empty())
            recorder.emplace(engine, [&lastRun](const frontend::Replay& r) { lastRun = r; });
        // Keys and pad buttons as a window hands them over, by the default bindings.
        const frontend::FrontendSettings keySettings;
        frontend::FrontendInput keyInput;
        keyInput.SetSettings(&keySettings);
        headless::ScenarioRunner runner(engine);
        headless::AddDrawCommands(runner);
        frontend::AddInputCommands(runner, keyInput, keySettings);
        if (!runner.RunFile(opt.script)) {
            std::cerr << runner.error() << "\n";
            status = 1;
        }
        if (recorder) {
            recorder->Finish();
            if (!lastRun) {
                std::cerr << "fivelanes: the script played no run to record\n";
                status = 1;
            } else if (const std::string error = platform::WriteFileAtomically(
                           opt.record, frontend::WriteReplay(*lastRun));
                       !error.empty()) {
                std::cerr << "fivelanes: " << error << "\n";
                status = 1;
            }
        }
    } else {
#if defined(FIVELANES_HAVE_SDL)
        // Simulated ads, this machine's network and its URL opener; the headless runner
        // keeps the scripted ads and the script's network. The window draws the ads and
        // closes them by their close button.
        platform::SimulatedAds::Timing timing;
        timing.autoClose = false;
        platform::SimulatedAds& ads = platform::InstallDesktopServices(engine, timing);
        desktop::DesktopOptions desk = windowOptions();
        desk.frames = opt.frames;
        desk.boardsServer = opt.server;
        desk.script = opt.windowScript;
        desk.dataDir = boot.dataDir;
        status = desktop::RunDesktop(session, ads, desk);
#endif
    }
    engine.store().Save();
    return status;
}
