/*
 * Checks that a seeded generator replays its stream, that integer ranges leave out their upper
 * end, and that a range with one possible result still advances the stream by one draw. Each test
 * seeds its own generators, so none depends on another.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, ARangeOfOneValueAlwaysYieldsItAndStillConsumesADraw) {
    platform::Random a(7), b(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Range(1, 2), 1);
        b.NextU32();
    }
    EXPECT_EQ(a.draws(), 100u);
    EXPECT_EQ(a.NextU32(), b.NextU32()); // both streams advanced alike
}

TEST(Random, IntegerRangeCoversMinToMaxMinusOneEvenly) {
    platform::Random r(3);
    int counts[5] = {};
    for (int i = 0; i < 50000; ++i) {
        const int v = r.Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++counts[v];
    }
    // Each value is expected 10000 times with a standard deviation near 89, so 600 is a wide
    // margin.
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 600);
    EXPECT_EQ(r.Range(4, 4), 4); // empty range: min, one draw
    EXPECT_EQ(r.Range(-3, -2), -3);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    platform::Random r(11);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedReplaysTheSameStream) {
    platform::Random a(42), b(42), c(43);
    std::set<std::uint32_t> seen;
    bool differs = false;
    for (int i = 0; i < 64; ++i) {
        const auto x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    // Both streams are 64 draws in; seeding again restarts them.
    a.Seed(42);
    b.Seed(42);
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}
