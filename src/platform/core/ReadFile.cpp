#include "platform/core/ReadFile.h"

#include <fstream>
#include <string>

namespace platform {

namespace {

std::string Bytes(std::size_t n) {
    return n % (1u << 20) == 0 ? std::to_string(n >> 20) + " MiB" : std::to_string(n) + " bytes";
}

} // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::size_t maxBytes,
                   std::string& error) {
    bool tooLarge = false;
    if (ReadFileUpTo(file, maxBytes, out, tooLarge)) return true;
    // A pipe or a file still growing is stopped at the bound as a large file is.
    error = tooLarge ? "is larger than the " + Bytes(maxBytes) + " such a file may hold"
                     : "cannot be read";
    return false;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    bool tooLarge = false;
    return ReadFileUpTo(file, std::string().max_size() - 1, out, tooLarge);
}

bool ReadFileUpTo(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  bool& tooLarge) {
    out.clear();
    tooLarge = false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string text;
    char chunk[1 << 14];
    // Read with read(), not by streaming rdbuf(): only read() reports a failed read (a
    // folder opens as a file on Linux and then fails) as badbit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > maxBytes - text.size()) {
            tooLarge = true;
            return false;
        }
        text.append(chunk, got);
    }
    if (in.bad()) return false;
    out = std::move(text);
    return true;
}

} // namespace platform
