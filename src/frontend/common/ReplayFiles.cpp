#include "frontend/common/ReplayFiles.h"

#include "os/posix/AtomicFile.h"
#include "platform/core/ReadFile.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

namespace frontend {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxReplayBytes = std::size_t{64} << 20;

// The atomic-file writer: a fresh exclusive name beside the target, never through a link,
// synced, then renamed over it, so a reader never sees half a file.
bool WriteAtomically(const fs::path& target, const std::string& text, std::string& error) {
    error = platform::WriteFileAtomically(target, text);
    return error.empty();
}
} // namespace

bool LoadReplayFile(const fs::path& file, Replay& replay, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = file.string() + ": no such replay file";
        return false;
    }
    // The cap holds for what is read, not for what the size said before: a file that
    // grows while it is read stops at the cap.
    std::string text;
    bool tooLarge = false;
    if (!platform::ReadFileUpTo(file, kMaxReplayBytes, text, tooLarge)) {
        error = file.string() + ": " +
                (tooLarge ? "larger than a replay can be (64 MiB)" : "cannot be read");
        return false;
    }
    std::string why;
    if (!ParseReplay(text, replay, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}

bool SaveRunReplay(const fs::path& dataDir, const Replay& replay, std::string& error, int keep) {
    const fs::path dir = dataDir / "replays";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    const std::string text = WriteReplay(replay);
    if (!WriteAtomically(dir / "last.replay", text, error)) return false;

    // Numbered copies: run-000001.replay and on; the names sort by age.
    std::vector<fs::path> runs;
    unsigned long long last = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        unsigned long long n = 0;
        if (name.size() == 17 && name.rfind("run-", 0) == 0 &&
            std::sscanf(name.c_str(), "run-%6llu.replay", &n) == 1) {
            runs.push_back(entry.path());
            last = std::max(last, n);
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "run-%06llu.replay", (last + 1) % 1000000);
    if (!WriteAtomically(dir / name, text, error)) return false;
    runs.push_back(dir / name);
    std::sort(runs.begin(), runs.end());
    while (static_cast<int>(runs.size()) > keep) {
        fs::remove(runs.front(), ec);
        runs.erase(runs.begin());
    }
    return true;
}

} // namespace frontend
