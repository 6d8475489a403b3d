#include "platform/core/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Numeric, CurrencyArithmeticSaturatesInsteadOfOverflowing) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(platform::SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(platform::SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(platform::SaturatingSub(kMin, 1), kMin);
    EXPECT_EQ(platform::SaturatingSub(0, kMin), kMax);
    EXPECT_EQ(platform::SaturatingAdd(40, 2), 42);
}

TEST(Numeric, LabelsRoundHalvesAwayFromZeroAndPrintPlainDigits) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {{0.0f, "0"},   {0.49f, "0"},  {0.5f, "1"},   {1.5f, "2"},          {2.5f, "3"},
                 {-0.5f, "-1"}, {-1.4f, "-1"}, {59.0f, "59"}, {1e12f, "2147483647"}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::FormatRounded(c.in), c.out) << c.in;
    EXPECT_EQ(platform::FormatInt(-42), "-42");
    // Clocks truncate toward zero and stay defined at any float.
    EXPECT_EQ(platform::TruncateToInt32(2.99f), 2);
    EXPECT_EQ(platform::TruncateToInt32(-2.99f), -2);
    EXPECT_EQ(platform::TruncateToInt32(1e12f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(platform::TruncateToInt32(-1e12f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(platform::TruncateToInt32(std::nanf("")), 0);
    EXPECT_EQ(platform::FormatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}
