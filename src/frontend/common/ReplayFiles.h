#pragma once
// Replay files on disk: reading one, and keeping the last runs in the data folder.

#include "frontend/common/Replay.h"

#include <filesystem>
#include <string>

namespace frontend {

// False with `error` for a missing, unreadable, oversized, damaged or foreign file.
bool LoadReplayFile(const std::filesystem::path& file, Replay& replay, std::string& error);

// Writes the run as `replays/last.replay` under `dataDir`, and as a numbered copy among
// the last `keep` runs (older copies go). False with `error` when it cannot be written;
// the game goes on either way.
bool SaveRunReplay(const std::filesystem::path& dataDir, const Replay& replay, std::string& error,
                   int keep = 10);

} // namespace frontend
