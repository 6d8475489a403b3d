/*
 * Pins the number helpers at the edges of their ranges: 32-bit sums that stop at the limits,
 * conversions from floating point that stay defined for NaN, negative infinity and huge values,
 * and decimal text that parses back to the same value. The tests share no state and need no order;
 * they compare listed inputs with exact results, and one also sweeps magnitudes.
 */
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
    // The true difference is 2147483648, one more than an int32 holds, so it stops at kMax.
    EXPECT_EQ(platform::SaturatingSub(0, kMin), kMax);
    EXPECT_EQ(platform::SaturatingAdd(40, 2), 42);
}

// 2.5 must give "3": rounding halves to even would give "2" and fail here. 1e12 is past int32, so
// its label is the largest int32.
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
    // Casting NaN to an integer is undefined in C++, so the helper has to pick a result before any
    // cast, and that result is 0.
    EXPECT_EQ(platform::TruncateToInt32(std::nanf("")), 0);
    // The magnitude of this value does not fit an int32, so code that negates first and then
    // prints digits would overflow.
    EXPECT_EQ(platform::FormatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(Numeric, ShortestDecimalsReadBackAsTheSameValue) {
    struct Case {
        double in;
        const char* out;
    } doubles[] = {{2.0, "2"},
                   {-3.0, "-3"},
                   {0.25, "0.25"},
                   {0.1, "0.1"},
                   {1.0 / 3.0, "0.3333333333333333"},
                   {-1e21, "-1e+21"},
                   {1e-7, "1e-07"},
                   {9007199254740991.0, "9007199254740991"}};
    for (const auto& c : doubles)
        EXPECT_EQ(platform::ShortestDecimal(c.in), c.out) << c.out;
    // Floats need their own shortest form: 0.1f widened to double is about 0.10000000149, which
    // would print far more digits than "0.1".
    struct FloatCase {
        float in;
        const char* out;
    } floats[] = {{0.05f, "0.05"},
                  {0.1f, "0.1"},
                  {1234567.0f, "1234567"},
                  {-2.5f, "-2.5"},
                  {1.0f / 3.0f, "0.33333334"},
                  {3e38f, "3e+38"}};
    for (const auto& c : floats) {
        const std::string text = platform::ShortestDecimal(c.in);
        EXPECT_EQ(text, c.out);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.in) << text;
    }
    // Every float in a sweep of magnitudes reads back exactly.
    for (float f = 1e-30f; f < 1e30f; f *= 1.37f)
        EXPECT_EQ(std::strtof(platform::ShortestDecimal(f).c_str(), nullptr), f);
}

TEST(Numeric, WideValuesClampToInt32) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // The low 32 bits of 2^40 are all zero, so a plain narrowing would give 0 here, not the limit.
    EXPECT_EQ(platform::ClampToInt32(std::int64_t{1} << 40), kMax);
    EXPECT_EQ(platform::ClampToInt32(-(std::int64_t{1} << 40)), kMin);
    EXPECT_EQ(platform::ClampToInt32(std::int64_t{-7}), -7);
    EXPECT_EQ(platform::TruncateToInt32(1e300), kMax);
    EXPECT_EQ(platform::TruncateToInt32(-INFINITY), kMin);
    // Only a double can hold this input; as a float it would round to 2147483648 and saturate.
    EXPECT_EQ(platform::TruncateToInt32(2147483646.9), 2147483646);
}
