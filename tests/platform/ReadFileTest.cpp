/*
 * Checks that a file is read byte for byte, that an empty file is a success, and that a missing
 * file or a folder is a failure.
 */
#include "platform/core/ReadFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsBytesAsTheyAreAndFailsOnWhatIsNoFile) {
    const fs::path dir = fs::path(FIVELANES_TEST_SCRATCH) / "read-file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The explicit length keeps the bytes after the embedded NUL, where a plain C string would
    // end.
    const std::string bytes("a\0b\r\n\xff", 6);
    std::ofstream(dir / "bytes", std::ios::binary) << bytes;
    std::ofstream(dir / "empty", std::ios::binary).flush();

    std::string out = "stale";
    ASSERT_TRUE(platform::ReadWholeFile(dir / "bytes", out));
    EXPECT_EQ(out, bytes);
    ASSERT_TRUE(platform::ReadWholeFile(dir / "empty", out));
    EXPECT_EQ(out, "");

    // Stale text shows whether a failed read clears the output.
    out = "stale";
    EXPECT_FALSE(platform::ReadWholeFile(dir / "missing", out));
    EXPECT_EQ(out, "");
    // A folder opens as a file on Linux; reading it must fail, not give "".
    EXPECT_FALSE(platform::ReadWholeFile(dir, out));
}
