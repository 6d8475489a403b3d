/*
 * Checks the tables that map a level time to a row, from the lookup itself to the game's own
 * schedules. Small hand-made tables pin down what happens at a bound, and the plain scan they
 * confirm then serves as the reference for the lookup that remembers its row. The remaining tests
 * look at the game's data: rows that join without holes, schedules that change pace at the same
 * times, and wave sizes that fit the lanes.
 */
#include "game/run/TimeTable.h"
#include "game/run/SpeedSchedules.h"
#include "game/spawning/SpawnSchedules.h"
#include "game/spawning/TutorialScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::kUnbounded;
using game::TimeRow;
using game::TimeTable;

// The lookup itself, on a small table of each kind of first row.
constexpr std::array<TimeRow<int>, 3> kRows{{
    {-kUnbounded, 10.0f, 1},
    {10.0f, 25.0f, 2},
    {25.0f, kUnbounded, 3},
}};
constexpr TimeTable<int> kInclusive{kRows, TimeTable<int>::FirstRow::Inclusive};
constexpr TimeTable<int> kStrict{kRows, TimeTable<int>::FirstRow::Strict};

// Turns the returned pointer into a value, so that a time without a row compares as nullopt.
std::optional<int> Look(const TimeTable<int>& table, float t) {
    const int* v = table.Find(t);
    return v != nullptr ? std::optional<int>(*v) : std::nullopt;
}

TEST(TimeTable, FirstRowMayIncludeItsBoundAndEveryOtherBoundIsStrict) {
    struct Case {
        float t;
        std::optional<int> inclusive;
        std::optional<int> strict;
    };
    // The nearest floats on either side of a bound show that a gap is no wider than the bound
    // itself.
    const float below10 = std::nextafter(10.0f, 0.0f);
    const float above10 = std::nextafter(10.0f, 100.0f);
    const float above25 = std::nextafter(25.0f, 100.0f);
    // Infinity is not below the last row's upper bound and NaN fails every comparison, so both
    // find no row even though the last row is open above.
    const std::vector<Case> cases{
        {0.0f, 1, 1},
        {below10, 1, 1},
        {10.0f, 1, std::nullopt}, // the first row's bound: only an inclusive row holds it
        {above10, 2, 2},
        {25.0f, std::nullopt, std::nullopt}, // a bound between two open rows: no row
        {above25, 3, 3},
        {1.0e30f, 3, 3},
        {std::numeric_limits<float>::infinity(), std::nullopt, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Look(kInclusive, c.t), c.inclusive) << "t = " << c.t;
        EXPECT_EQ(Look(kStrict, c.t), c.strict) << "t = " << c.t;
    }
}

// The walking lookup gives the scan's answer wherever it starts: forwards frame by frame
// through every bound and its neighbours, backwards, in jumps, at NaN and the infinities.
template <class V> void ExpectWalkMatchesScan(const TimeTable<V>& table, const char* name) {
    std::vector<float> times;
    for (const auto& row : table.rows())
        for (float bound : {row.lower, row.upper})
            for (float t :
                 {std::nextafter(bound, -kUnbounded), bound, std::nextafter(bound, kUnbounded)})
                times.push_back(t);
    // Adding 1/60 in float drifts, so these samples cannot be relied on to hit a bound; the bounds
    // and their neighbours are therefore added separately above.
    for (float t = -1.0f; t < 600.0f; t += 1.0f / 60.0f)
        times.push_back(t);
    // Sorting puts the bounds between the frame times. It has to come before the NaN is added,
    // which has no place in the ordering std::sort needs.
    std::sort(times.begin(), times.end());
    std::vector<float> walk = times;
    walk.insert(walk.end(), times.rbegin(), times.rend());
    // The jumps: i = 37 picks index 293003 % size and i = 74 index 586006 % size, so the walk
    // leaps about instead of visiting neighbours.
    for (std::size_t i = 0; i < times.size(); i += 37)
        walk.push_back(times[(i * 7919) % times.size()]);
    // After a NaN the remembered row must still be usable, which the lookup at 100 checks.
    walk.push_back(std::numeric_limits<float>::quiet_NaN());
    walk.push_back(100.0f);
    // Carried from call to call, so a lookup starts at the row the one before left behind.
    std::size_t row = 0;
    for (const float t : walk) {
        // Find returns a pointer, so the comparisons below demand the same row and not merely an
        // equal value.
        const V* expected = table.Find(t);
        ASSERT_EQ(table.Find(t, row), expected) << name << " at t = " << t;
        std::size_t fresh = 0;
        ASSERT_EQ(table.Find(t, fresh), expected) << name << " from the first row at t = " << t;
    }
}

TEST(TimeTable, TheWalkingLookupAgreesWithTheScanOnEveryTable) {
    ExpectWalkMatchesScan(kInclusive, "inclusive");
    ExpectWalkMatchesScan(kStrict, "strict");
    ExpectWalkMatchesScan(game::kStandardSpeed, "standard speed");
    ExpectWalkMatchesScan(game::kFinalSpeed, "final speed");
    ExpectWalkMatchesScan(game::kStandardWaves, "standard waves");
    ExpectWalkMatchesScan(game::kFinalWaves, "final waves");
    ExpectWalkMatchesScan(game::kStandardCoins, "standard coins");
    ExpectWalkMatchesScan(game::kFinalCoins, "final coins");
    ExpectWalkMatchesScan(game::kCoinPool, "coin pool");
    ExpectWalkMatchesScan(game::kTutorialScript, "tutorial");
}

// Every table of the game: first row open below, last row open above, each row starting
// where the one before ends, so that the only gaps are the bounds themselves.
template <class V>::testing::AssertionResult Contiguous(const TimeTable<V>& table) {
    const auto rows = table.rows();
    // This check comes first because front() and back() need at least one row.
    if (rows.empty()) return ::testing::AssertionFailure() << "no rows";
    if (rows.front().lower != -kUnbounded)
        return ::testing::AssertionFailure() << "the first row has a lower bound";
    if (rows.back().upper != kUnbounded)
        return ::testing::AssertionFailure() << "the last row has an upper bound";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The bounds are compared exactly: even a small difference would leave times that no row
        // holds or that two rows claim.
        if (rows[i].lower != rows[i - 1].upper)
            return ::testing::AssertionFailure()
                   << "row " << i << " starts at " << rows[i].lower << ", the row before ends at "
                   << rows[i - 1].upper;
        // Written as a negated < so that a NaN upper bound is refused too.
        if (!(rows[i].lower < rows[i].upper))
            return ::testing::AssertionFailure() << "row " << i << " is empty";
    }
    return ::testing::AssertionSuccess();
}

TEST(TimeTable, EveryGameTableCoversTheLevelTimeBarItsBounds) {
    EXPECT_TRUE(Contiguous(game::kStandardSpeed));
    EXPECT_TRUE(Contiguous(game::kFinalSpeed));
    EXPECT_TRUE(Contiguous(game::kStandardWaves));
    EXPECT_TRUE(Contiguous(game::kFinalWaves));
    EXPECT_TRUE(Contiguous(game::kStandardCoins));
    EXPECT_TRUE(Contiguous(game::kFinalCoins));
    EXPECT_TRUE(Contiguous(game::kCoinPool));
    EXPECT_TRUE(Contiguous(game::kTutorialScript));
    // The schedules hold t <= 10 (t <= 8); the pool (t < 60) and the script (t < 4) do not.
    EXPECT_TRUE(game::kStandardSpeed.firstRowInclusive());
    EXPECT_TRUE(game::kFinalWaves.firstRowInclusive());
    EXPECT_FALSE(game::kCoinPool.firstRowInclusive());
    EXPECT_FALSE(game::kTutorialScript.firstRowInclusive());
}

TEST(TimeTable, TheTwinSchedulesShareTheirBounds) {
    // Hazards, coins, wave and coin spawners of one kind of level change pace together.
    const auto speed = game::kStandardSpeed.rows();
    const auto waves = game::kStandardWaves.rows();
    const auto coins = game::kStandardCoins.rows();
    // The loop indexes all three tables by the first one's count, so equal sizes must be asserted
    // first.
    ASSERT_EQ(speed.size(), waves.size());
    ASSERT_EQ(speed.size(), coins.size());
    for (std::size_t i = 0; i < speed.size(); ++i) {
        // Comparing upper bounds is enough, since the contiguity test ties each later row's lower
        // bound to the upper bound before it.
        EXPECT_EQ(speed[i].upper, waves[i].upper) << i;
        EXPECT_EQ(speed[i].upper, coins[i].upper) << i;
        EXPECT_EQ(waves[i].value.factor, coins[i].value.factor) << i;
    }
    const auto fspeed = game::kFinalSpeed.rows();
    const auto fwaves = game::kFinalWaves.rows();
    const auto fcoins = game::kFinalCoins.rows();
    ASSERT_EQ(fspeed.size(), fwaves.size());
    ASSERT_EQ(fspeed.size(), fcoins.size());
    for (std::size_t i = 0; i < fspeed.size(); ++i) {
        EXPECT_EQ(fspeed[i].upper, fwaves[i].upper) << i;
        EXPECT_EQ(fspeed[i].upper, fcoins[i].upper) << i;
        EXPECT_EQ(fwaves[i].value.factor, fcoins[i].value.factor) << i;
        // Only past 182 s does a final-level row stop anything.
        const bool last = i + 1 == fspeed.size();
        EXPECT_EQ(fspeed[i].value.expire, last) << i;
        EXPECT_EQ(fwaves[i].value.stop, last) << i;
        EXPECT_EQ(fcoins[i].value.stop, last) << i;
    }
}

TEST(TimeTable, WaveSizesNeverAskForMoreLanesThanThereAre) {
    for (const auto* table : {&game::kStandardWaves, &game::kFinalWaves})
        for (const auto& row : table->rows()) {
            // The sizes of a row that stops the waves do not matter.
            if (row.value.stop) continue;
            EXPECT_GE(row.value.minSize, 1);
            // maxSize is exclusive: a row with minSize 1 and maxSize 6 asks for sizes 1 to 5, and
            // there are five lanes. For the same reason minSize must be strictly below maxSize, or
            // the row would have no size to offer.
            EXPECT_LE(row.value.maxSize - 1, 5);
            EXPECT_LT(row.value.minSize, row.value.maxSize);
        }
}

} // namespace
