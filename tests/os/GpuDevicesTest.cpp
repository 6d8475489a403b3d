/*
 * Checks that HasGpuDevice tells a graphics device by the names found in a /dev folder, by
 * building a scratch folder for each row of a table, passing its path and comparing the answer.
 */
#include "os/linux/GpuDevices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A made-up /dev holding these entries (a trailing '/' makes a folder).
class FakeDev {
  public:
    // The process id in the folder's name keeps test programs that run at once apart, and
    // leftovers under the same name are cleared first.
    explicit FakeDev(const std::vector<std::string>& entries)
        : root_(fs::path(FIVELANES_TEST_SCRATCH) / ("dev-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const std::string& e : entries) {
            if (e.back() == '/') {
                fs::create_directories(root_ / e);
            } else {
                // An entry such as dri/card0 needs its parent folder first, since ofstream creates
                // files but no folders.
                fs::create_directories((root_ / e).parent_path());
                std::ofstream(root_ / e) << "";
            }
        }
    }
    ~FakeDev() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

  private:
    fs::path root_;
};

TEST(GpuDevices, FindsADeviceByItsNodeAndNothingElse) {
    struct Case {
        std::vector<std::string> entries;
        bool gpu;
    };
    const std::vector<Case> cases = {
        {{"null", "tty0", "shm/"}, false}, // a container or a server: no graphics at all
        {{"dri/"}, false},                 // the folder alone, its nodes gone
        {{"dri/by-path/"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidia0", "nvidiactl"}, true},
        {{"dxg"}, true},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the next row starts from an empty folder.
        FakeDev dev(c.entries);
        EXPECT_EQ(platform::HasGpuDevice(dev.path()), c.gpu) << c.entries.front();
    }
    EXPECT_FALSE(platform::HasGpuDevice(fs::path(FIVELANES_TEST_SCRATCH) / "no-such-dev"));
}

} // namespace
