#pragma once
// The one whole-file reader: asset files, configuration and scripts, byte for byte.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// The file's bytes in `out`; false when it cannot be opened or a read fails part way
// (`out` is then empty).
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);
// The same, reading no more than `maxBytes` (and one byte past them, to know): a file
// that is longer, or grows while it is read, gives false with `tooLarge` set.
bool ReadFileUpTo(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  bool& tooLarge);
// The same for a file that may hold at most `maxBytes`: a larger one is not read (false,
// and `error` says so), nor is one that grows past it while being read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::size_t maxBytes,
                   std::string& error);

} // namespace platform
