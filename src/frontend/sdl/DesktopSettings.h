#pragma once
// The desktop front end's own settings (the shared front-end settings) in
// $XDG_CONFIG_HOME/fivelanes/desktop.json.

#include "frontend/common/FrontendSettings.h"

#include <filesystem>

namespace desktop {

using frontend::Action;
using frontend::Binding;
using DesktopSettings = frontend::FrontendSettings;
using frontend::Warn;

// $XDG_CONFIG_HOME/fivelanes, else ~/.config/fivelanes; empty when neither is known
// (the settings then stay in memory). The file is desktop.json in there.
std::filesystem::path DefaultSettingsFolder();

// The folder's desktop.json, as LoadFrontendSettings reads it; the defaults for an empty
// folder.
DesktopSettings LoadDesktopSettings(const std::filesystem::path& folder, const Warn& warn);
std::string DesktopSettingsJson(const DesktopSettings& settings);
bool SaveDesktopSettings(const std::filesystem::path& folder, const DesktopSettings& settings,
                         const Warn& warn);

} // namespace desktop
