// fivelanes-headless: the headless runner built as WebAssembly and run under node, with
// the command line of `fivelanes --headless` (app/CommandLine), so the scenario tests run
// both builds the same way and expect the same results.

#include "app/CommandLine.h"
#include "frontend/common/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    app::RunOptions options;
    CLI::App cli{"Five Lanes' headless runner (WebAssembly, under node).", "fivelanes"};
    cli.set_version_flag("--version", std::string("fivelanes ") + FIVELANES_VERSION);
    app::AddRunOptions(cli, options);
    if (const int status = app::Parse(cli, argc, argv); status >= 0) return status;
    // The same check as the desktop's `fivelanes --replay`. --headless is always on here.
    const std::filesystem::path builtInAssets(FIVELANES_ASSETS_DIR);
    if (!options.replay.empty()) return app::CheckReplay(options, builtInAssets);
    if (options.script.empty()) return app::Usage("SCRIPT is required");
    if (const int status = app::CheckScriptFile(options.script); status >= 0) return status;

    frontend::GameSession session(app::BootFor(options, builtInAssets));
    platform::Engine& engine = session.engine();
    const int status = app::RunScript(engine, options.script);
    engine.store().Save();
    return status;
}
