// fivelanes: the command line, the engine's set-up, and the choice of front end: the
// window (the default), a scenario script headless (--headless) or in the window
// (--script), a replay checked headless or watched in the window (--replay), and the
// balance tool (`fivelanes balance`).

#include "app/CommandLine.h"
#include "frontend/balance/Balance.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/Replay.h"
#include "frontend/common/ReplayFiles.h"
#if defined(FIVELANES_HAVE_SDL)
#include "frontend/sdl/DesktopApp.h"
#include "frontend/sdl/DesktopSettings.h"
#include "os/linux/DesktopServices.h"
#endif
#include "os/posix/ProcessEnvironment.h"
#include "platform/core/Engine.h"
#include "platform/core/Network.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    app::RunOptions run;
    std::string record;
    bool keepReplays = false;
    // The desktop window's.
    std::string renderer = "auto";
    std::string window;
    bool windowGiven = false;
    int windowWidth = 0, windowHeight = 0;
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

void AddDesktopOptions(CLI::App& app, Options& opt) {
    app.add_option("--server", opt.server,
                   "World boards server (http:// or https://): finished runs are sent there "
                   "in the background, waiting in an outbox while offline");
    app.add_option("--record", opt.record,
                   "With --headless: write the replay of the script's last run to FILE")
        ->type_name("FILE");
    app.add_flag("--keep-replays", opt.keepReplays,
                 "With --headless: keep every run's replay in the data folder's replays/, as "
                 "the window does (the last ten)");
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
}

// The combinations the modes refuse, in the order they are reported: -1 when there is
// none, else the exit status.
int CheckCombinations(Options& opt) {
    const app::RunOptions& run = opt.run;
    if (run.headless) {
        if (run.script.empty()) return app::Usage("--headless needs a SCRIPT");
        if (const int status = app::CheckScriptFile(run.script); status >= 0) return status;
    }
    if (!opt.record.empty() && !run.headless) return app::Usage("--record goes with --headless");
    if (opt.keepReplays && (!run.headless || run.dataDir.empty()))
        return app::Usage("--keep-replays goes with --headless and --data-dir");
#if defined(FIVELANES_HAVE_SDL)
    if (!opt.window.empty() &&
        !desktop::ParseWindowSize(opt.window, opt.windowWidth, opt.windowHeight))
        return app::Usage("--window: expected WxH, such as 1280x720, got \"" + opt.window + "\"");
#endif
    if (!run.replay.empty()) {
        if (run.headless) return app::Usage("--replay and --headless do not go together");
        if (!opt.windowScript.empty())
            return app::Usage("--replay and --script do not go together");
#if !defined(FIVELANES_HAVE_SDL)
        if (opt.windowGiven) return app::Usage("--window: this build has no window");
#endif
        return -1;
    }
    if (!opt.windowScript.empty()) {
        if (run.headless) return app::Usage("--script runs in the window; --headless takes SCRIPT");
        return app::CheckScriptFile(opt.windowScript);
    }
    return -1;
}

// The session of a run on this machine: the options', with the process's environment
// (FIVELANES_AD_UNIT_*, FIVELANES_URL_OPENER) and warnings on standard error.
frontend::BootOptions DesktopBoot(const Options& opt) {
    frontend::BootOptions boot = app::BootFor(opt.run, BuiltInAssets());
    boot.environment = std::make_shared<platform::ProcessEnvironment>();
    boot.warnings = std::make_shared<platform::StderrWarnings>();
    return boot;
}

// --headless SCRIPT.
int HeadlessMode(const Options& opt) {
    const frontend::BootOptions boot = DesktopBoot(opt);
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    const int status = app::RunScript(engine, opt.run.script, opt.record,
                                      opt.keepReplays ? boot.dataDir : fs::path());
    engine.store().Save();
    return status;
}

#if defined(FIVELANES_HAVE_SDL)
// What every window of this process takes from the command line.
desktop::DesktopOptions WindowOptions(const Options& opt, Clock::time_point processStart) {
    desktop::DesktopOptions desk;
    desk.renderer = opt.renderer == "software" ? desktop::RendererChoice::Software
                                               : desktop::RendererChoice::Auto;
    desk.windowWidth = opt.windowWidth;
    desk.windowHeight = opt.windowHeight;
    desk.fullscreen = opt.fullscreen;
    desk.mute = opt.mute;
    desk.settingsFolder = desktop::DefaultSettingsFolder();
    desk.processStart = processStart;
    return desk;
}

// --replay FILE --window: the replay watched in the window, at its speed.
int ReplayWindowMode(const Options& opt, Clock::time_point processStart) {
    frontend::Replay replay;
    std::string error;
    if (!frontend::LoadReplayFile(opt.run.replay, replay, error)) {
        std::cerr << "fivelanes: " << error << "\n";
        return 1;
    }
    // The same session as headless, so that the same frames run: the game's assets, a
    // store in memory, no host services, and an ads back end for the window that the
    // engine never hears from (the replay's ad events are all it gets). The window keeps
    // its settings.
    frontend::BootOptions boot;
    for (const auto& dir : opt.run.assets)
        boot.assets.emplace_back(dir);
    boot.builtInAssets = BuiltInAssets();
    frontend::GameSession session(boot);
    platform::SimulatedAds ads([] { return platform::Reachability::None; });
    desktop::DesktopOptions desk = WindowOptions(opt, processStart);
    desk.replay = &replay;
    return desktop::RunDesktop(session, ads, desk);
}

// The game in its window (with --script, a scenario script drawn frame by frame).
int WindowMode(const Options& opt, Clock::time_point processStart) {
    const frontend::BootOptions boot = DesktopBoot(opt);
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    // Simulated ads, this machine's network and its URL opener; the headless runner
    // keeps the scripted ads and the script's network. The window draws the ads and
    // closes them by their close button.
    platform::SimulatedAds::Timing timing;
    timing.autoClose = false;
    platform::SimulatedAds& ads = platform::InstallDesktopServices(engine, timing);
    desktop::DesktopOptions desk = WindowOptions(opt, processStart);
    desk.frames = opt.frames;
    desk.boardsServer = opt.server;
    desk.script = opt.windowScript;
    desk.dataDir = boot.dataDir;
    const int status = desktop::RunDesktop(session, ads, desk);
    engine.store().Save();
    return status;
}
#endif

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point processStart = Clock::now();
    if (argc > 1 && std::string_view(argv[1]) == "balance")
        return balance::BalanceMain(argc - 1, argv + 1, BuiltInAssets());
    Options opt;
    CLI::App app{"Five Lanes: swipe between five lanes, dodge hazards, catch coins.", "fivelanes"};
    app.set_version_flag("--version", std::string("fivelanes ") + FIVELANES_VERSION);
    app::AddRunOptions(app, opt.run);
    AddDesktopOptions(app, opt);
    if (const int status = app::Parse(app, argc, argv); status >= 0) return status;
    opt.windowGiven = app.count("--window") > 0;
    if (const int status = CheckCombinations(opt); status >= 0) return status;

    if (!opt.run.replay.empty()) {
#if defined(FIVELANES_HAVE_SDL)
        if (opt.windowGiven) return ReplayWindowMode(opt, processStart);
#endif
        return app::CheckReplay(opt.run, BuiltInAssets());
    }
    if (opt.run.headless) return HeadlessMode(opt);
#if defined(FIVELANES_HAVE_SDL)
    return WindowMode(opt, processStart);
#else
    (void)processStart;
    std::cout << "fivelanes: this build has no window; run a scenario with --headless SCRIPT "
                 "(see --help).\n";
    return 0;
#endif
}
