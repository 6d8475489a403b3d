// The replay parser over any text, then the writer and the parser again: what the parser
// took must write out as a file that reads back to the very same text, and what it keeps
// stays within the input's size (a claim of many frames is not many frames).
#include "frontend/common/Replay.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    frontend::Replay first;
    std::string error;
    if (!frontend::ParseReplay(text, first, error)) return 0;
    // One frame entry at most per line of input.
    if (first.frames.size() > size) {
        std::fprintf(stderr, "%zu frame entries from %zu bytes\n", first.frames.size(), size);
        std::abort();
    }
    const std::string written = frontend::WriteReplay(first);
    frontend::Replay second;
    if (!frontend::ParseReplay(written, second, error)) {
        std::fprintf(stderr, "the writer's own file does not read: %s\n%s\n", error.c_str(),
                     written.c_str());
        std::abort();
    }
    const std::string again = frontend::WriteReplay(second);
    if (again != written || second.FrameCount() != first.FrameCount() ||
        second.trail != first.trail || second.finalHash != first.finalHash) {
        std::fprintf(stderr, "written, read and written again differ:\n%s\n--\n%s\n",
                     written.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
