/*
 * Picks the folder for the desktop settings and hands loading, formatting and saving to the shared
 * frontend code, opening the folder's store afresh for each load or save.
 */
#include "frontend/sdl/DesktopSettings.h"

#include "os/posix/PosixStoreFiles.h"

#include <cstdlib>

namespace desktop {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "desktop.json";
} // namespace

fs::path DefaultSettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Relative or empty values are skipped, so the result never depends on the working directory;
    // HOME=/b alone gives /b/.config/fivelanes.
    if (config != nullptr && config[0] == '/') return fs::path(config) / "fivelanes";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return fs::path(home) / ".config" / "fivelanes";
    // The empty path makes loading return default settings and saving do nothing.
    return {};
}

DesktopSettings LoadDesktopSettings(const fs::path& folder, const Warn& warn) {
    if (folder.empty()) return {};
    platform::PosixStoreFiles files(folder);
    return frontend::LoadFrontendSettings(files, kFileName, warn);
}

std::string DesktopSettingsJson(const DesktopSettings& settings) {
    return frontend::FrontendSettingsJson(settings);
}

bool SaveDesktopSettings(const fs::path& folder, const DesktopSettings& settings,
                         const Warn& warn) {
    // Returns false without calling warn, since no folder means nothing is kept on disk.
    if (folder.empty()) return false;
    platform::PosixStoreFiles files(folder);
    return frontend::SaveFrontendSettings(files, kFileName, settings, warn);
}

} // namespace desktop
