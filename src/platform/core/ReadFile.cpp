#include "platform/core/ReadFile.h"

#include <fstream>

namespace platform {

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    out.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string text;
    char chunk[1 << 14];
    // Read with read(), not by streaming rdbuf(): only read() reports a failed read (a
    // folder opens as a file on Linux and then fails) as badbit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return false;
    out = std::move(text);
    return true;
}

} // namespace platform
