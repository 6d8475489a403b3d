#pragma once
// The one whole-file reader: asset files, configuration and scripts, byte for byte.

#include <filesystem>
#include <string>

namespace platform {

// The file's bytes in `out`; false when it cannot be opened or a read fails part way
// (`out` is then empty).
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);

} // namespace platform
