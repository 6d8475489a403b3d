/*
 * Boots an engine with the game installed, from asset folders it reads itself or from a library
 * loaded once and lent to many sessions. Both constructors settle the registry first, then run
 * Start, which builds the engine on it and attaches assets, store, seed and network choice. A
 * sharing session uses the registry its library was built with.
 */
#include "frontend/common/GameSession.h"

#include "game/Game.h"
#include "os/posix/PosixStoreFiles.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/scene/PlatformComponents.h"

#include <charconv>

namespace frontend {

// Unsigned from_chars takes no sign, space or 0x prefix and stops at the first non-digit: for
// "12a" ptr falls short of end, so the parse fails. The caller's seed is written only after the
// checks pass.
bool ParseSeed(std::string_view text, std::uint64_t& seed) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    seed = value;
    return true;
}

namespace {

std::shared_ptr<platform::Registry> GameRegistry() {
    auto registry = std::make_shared<platform::Registry>();
    platform::RegisterPlatformComponents(*registry);
    game::RegisterGameComponents(*registry);
    return registry;
}

} // namespace

SharedAssets::SharedAssets(const BootOptions& options, const std::vector<std::string>& scenes)
    : registry_(GameRegistry()) {
    auto library = std::make_shared<platform::AssetLibrary>(*registry_);
    for (const auto& dir : options.assets)
        library->AddFolder(dir);
    if (!options.builtInAssets.empty()) library->AddFolder(options.builtInAssets);
    // Whatever fails here fails again, with its errors, in the session that loads it.
    std::vector<platform::LoadError> errors;
    library->BuildScenes(&errors);
    for (const auto& scene : scenes.empty() ? library->BuildScenes() : scenes)
        library->Scene(scene, errors);
    library_ = std::move(library);
}

GameSession::GameSession(const BootOptions& options) : registry_(GameRegistry()) {
    Start(options);
}

// Needs a non-null shared. registry_ reads the member shared_, since the parameter is already
// moved from; this relies on shared_ being declared first.
GameSession::GameSession(const BootOptions& options, std::shared_ptr<const SharedAssets> shared)
    : shared_(std::move(shared)), registry_(shared_->registry_) {
    Start(options);
}

void GameSession::Start(const BootOptions& options) {
    engine_ = std::make_unique<platform::Engine>(*registry_);
    platform::Engine& engine = *engine_;
    if (options.warnings) engine.SetWarnings(options.warnings);
    if (options.environment) engine.SetEnvironment(options.environment);
    game::InstallGame(engine);

    if (shared_) {
        engine.assets().ShareFrom(shared_->library_);
    } else {
        for (const auto& dir : options.assets)
            engine.assets().AddFolder(dir);
        if (!options.builtInAssets.empty()) engine.assets().AddFolder(options.builtInAssets);
    }

    if (!options.dataDir.empty())
        engine.store().Open(std::make_unique<platform::PosixStoreFiles>(options.dataDir));
    // Tests whether a seed was given, not its value, so 0 is applied too.
    if (options.seed) engine.random().Seed(*options.seed);
    if (options.offline) engine.network().SetOverride(platform::Reachability::None);
}

} // namespace frontend
