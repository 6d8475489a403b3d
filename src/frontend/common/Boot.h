#pragma once
// The engine's set-up every front end shares: registry, engine, game, assets, store, host.

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace frontend {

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

// A registry with every component type and an engine running the game on it. The
// registry outlives the engine, which refers to it.
class GameSession {
  public:
    explicit GameSession(const BootOptions& options);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    platform::Engine& engine() { return *engine_; }
    platform::Registry& registry() { return registry_; }

  private:
    platform::Registry registry_;
    std::unique_ptr<platform::Engine> engine_;
};

} // namespace frontend
