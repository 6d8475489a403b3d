/*
 * Saves one nearly empty replay into a scratch folder seeded with symbolic links, then checks that
 * the link targets kept their text and that both saved names are real files which load back with
 * the same scene.
 */
#include "frontend/common/ReplayFiles.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a deleted target fails the comparison
// too.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Links planted under every name a save might use for its temporary file, around now,
// never make the replay writer write outside the data folder, and the replays it keeps
// are files of their own.
TEST(ReplayFiles, SavingNeverWritesThroughPlantedLinks) {
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // folder's real name.
    std::string pattern = ::testing::TempDir() + "fivelanes-replays-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path data = pattern;
    const fs::path outside = data.string() + "-outside";
    fs::create_directories(outside);
    fs::create_directories(data / "replays");
    const std::time_t now = std::time(nullptr);
    int planted = 0;
    // Two names times 33 seconds, from now - 2 to now + 30, plant 66 links, each with its own
    // target.
    for (const char* name : {"last.replay", "run-000001.replay"})
        for (std::time_t t = now - 2; t <= now + 30; ++t) {
            const fs::path target = outside / ("precious-" + std::to_string(planted++));
            std::ofstream(target) << "precious";
            fs::create_symlink(target, data / "replays" /
                                           (std::string(name) + ".tmp-" + std::to_string(t)));
        }

    frontend::Replay replay;
    replay.scene = "Level1";
    std::string error;
    ASSERT_TRUE(frontend::SaveRunReplay(data, replay, error)) << error;
    for (int i = 0; i < planted; ++i)
        EXPECT_EQ(ReadText(outside / ("precious-" + std::to_string(i))), "precious") << i;
    for (const char* name : {"last.replay", "run-000001.replay"}) {
        // is_symlink looks at the entry itself; a plain read would follow a link and hide it.
        EXPECT_FALSE(fs::is_symlink(data / "replays" / name)) << name;
        frontend::Replay back;
        EXPECT_TRUE(frontend::LoadReplayFile(data / "replays" / name, back, error)) << error;
        EXPECT_EQ(back.scene, "Level1");
    }
    // remove_all deletes links without following them, so the targets' folder needs its own call.
    fs::remove_all(data);
    fs::remove_all(outside);
}

} // namespace
