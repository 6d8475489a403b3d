#pragma once
// The engine's set-up every front end shares: registry, engine, game, assets, store, host.

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AssetLibrary;
}

namespace frontend {

// A seed as every command line writes it (the window's, the wasm runner's, the balance
// tool's): decimal digits only, leading zeros read as decimal too (010 is ten), from 0 to
// 18446744073709551615. False, leaving `seed` as it was, for anything else.
bool ParseSeed(std::string_view text, std::uint64_t& seed);

struct BootOptions {
    // Overlays looked up before `builtInAssets`, the first given first.
    std::vector<std::filesystem::path> assets;
    std::filesystem::path builtInAssets;
    // The store's folder; empty keeps the store in memory.
    std::filesystem::path dataDir;
    std::optional<std::uint64_t> seed;
    bool offline = false;
    // The host's environment variables and warning sink; the engine's own (none, and
    // standard error) when null. In place before anything loads, so that the store's
    // warnings already reach the sink.
    std::shared_ptr<const platform::Environment> environment;
    std::shared_ptr<platform::WarningSink> warnings;
};

// The registry and every scene of the build, read and checked once for many sessions
// (the balance tool's runs, a thread each): nothing changes them once they are made, so
// any number of sessions on any threads may share them.
class SharedAssets {
  public:
    // Reads the folders of `options` (overlays, built-in) and these scenes, with the
    // templates, sprites and sounds they name (no scenes: every scene of the build). A
    // session that loads another scene reads it itself.
    explicit SharedAssets(const BootOptions& options, const std::vector<std::string>& scenes = {});
    SharedAssets(const SharedAssets&) = delete;
    SharedAssets& operator=(const SharedAssets&) = delete;

  private:
    friend class GameSession;
    std::shared_ptr<platform::Registry> registry_;
    std::shared_ptr<const platform::AssetLibrary> library_;
};

// A registry with every component type and an engine running the game on it. The
// registry outlives the engine, which refers to it.
class GameSession {
  public:
    explicit GameSession(const BootOptions& options);
    // On shared assets: the session only builds its scenes. Their folders are the ones
    // `shared` was made with; `options.assets` and `builtInAssets` are not read again.
    GameSession(const BootOptions& options, std::shared_ptr<const SharedAssets> shared);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    platform::Engine& engine() { return *engine_; }
    platform::Registry& registry() { return *registry_; }

  private:
    void Start(const BootOptions& options);
    std::shared_ptr<const SharedAssets> shared_;
    std::shared_ptr<platform::Registry> registry_;
    std::unique_ptr<platform::Engine> engine_;
};

} // namespace frontend
