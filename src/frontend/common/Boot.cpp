/*
 * Builds a session in dependency order: the component types are registered before the engine is
 * made on the registry, then the game is installed, and last the asset folders, store, random seed
 * and offline override are applied from the options.
 */
#include "frontend/common/Boot.h"

#include "game/Game.h"
#include "os/posix/PosixStoreFiles.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/scene/PlatformComponents.h"

namespace frontend {

GameSession::GameSession(const BootOptions& options) {
    platform::RegisterPlatformComponents(registry_);
    game::RegisterGameComponents(registry_);
    engine_ = std::make_unique<platform::Engine>(registry_);
    platform::Engine& engine = *engine_;
    if (options.warnings) engine.SetWarnings(options.warnings);
    if (options.environment) engine.SetEnvironment(options.environment);
    game::InstallGame(engine);

    // Folders are added in lookup order, so the overlays must go in before the built-in folder.
    for (const auto& dir : options.assets)
        engine.assets().AddFolder(dir);
    if (!options.builtInAssets.empty()) engine.assets().AddFolder(options.builtInAssets);

    if (!options.dataDir.empty())
        engine.store().Open(std::make_unique<platform::PosixStoreFiles>(options.dataDir));
    if (options.seed) engine.random().Seed(*options.seed);
    if (options.offline) engine.network().SetOverride(platform::Reachability::None);
}

} // namespace frontend
