#pragma once
// The command line the two runners share: the desktop's `fivelanes` and the wasm build's
// `fivelanes-headless` (under node) take these options by the same names and read them
// the same way, so a scenario's `# args:` line means the same in both builds.

#include "frontend/common/GameSession.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

struct RunOptions {
    bool headless = false;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::vector<std::string> assets;
    bool offline = false;
    std::string script;
    std::string replay;
};

// --headless, --data-dir, --seed, --assets, --offline, SCRIPT and --replay, into `options`.
void AddRunOptions(CLI::App& app, RunOptions& options);

// Parses the command line: -1 to go on, else the status to exit with (0 after --help or
// --version, 2 after a usage error, which is reported).
int Parse(CLI::App& app, int argc, char** argv);

// Errors of the command line: one line, exit status 2.
int Usage(const std::string& what);

// A usage error (status 2) unless `script` names a file; -1 when it does.
int CheckScriptFile(const std::string& script);

// The session of the options: the asset overlays before `builtInAssets`, the data folder
// (the user's default when none is given), the seed and the network.
frontend::BootOptions BootFor(const RunOptions& options,
                              const std::filesystem::path& builtInAssets);

// --replay FILE headless: the replay played on the game's assets and a store in memory
// (nothing of this machine), and whether it reaches the recorded state. The exit status.
int CheckReplay(const RunOptions& options, const std::filesystem::path& builtInAssets);

// The scenario script on the engine, with the runner's `press` and `draw`; with `record`,
// the replay of the script's last run written to that file. The exit status.
// With `keepIn`, every run's replay is kept in its replays/ folder, as the window keeps them.
int RunScript(platform::Engine& engine, const std::string& script, const std::string& record = {},
              const std::filesystem::path& keepIn = {});

} // namespace app
