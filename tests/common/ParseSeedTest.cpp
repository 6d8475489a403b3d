// The seed as every command line reads it (the window's, the wasm runner's, the balance
// tool's): one definition, decimal only.

#include "frontend/common/GameSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(ParseSeed, ReadsDecimalDigitsOnlyAndRefusesWhatWouldWrapOrBeReadAnotherWay) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> seed; // none: refused
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"010", 10}, // not octal's eight
        {"08", 8},   // not refused for an octal digit
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt}, // would wrap
        {"", std::nullopt},
        {"-1", std::nullopt}, // would be the largest seed
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5x", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) {
        std::uint64_t seed = 7;
        const bool ok = frontend::ParseSeed(c.text, seed);
        EXPECT_EQ(ok, c.seed.has_value()) << c.text;
        EXPECT_EQ(seed, c.seed.value_or(7)) << c.text; // a refused text leaves it as it was
    }
}

} // namespace
