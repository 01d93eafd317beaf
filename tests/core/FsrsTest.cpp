/*
 * Pins TFsrs's arithmetic to fixed expected numbers. A first review sets stability and difficulty
 * from the grade alone. Next moves a state by the days since the last review and the grade,
 * Interval turns stability into whole days for a target recall, and the fuzz functions spread that
 * interval over a range, picking a day by seed. The table cases trace same-day reviews, lapses and
 * recalls over growing gaps, then the clamps at each range's ends. The last tests fix the bounds
 * IsValid enforces and show that bad states, negative or NaN days and out-of-range grades fall
 * back to sound values instead of failing.
 */
#include "App_Fsrs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

// Every expected value below was computed by ts-fsrs 5.4.2 (FSRSAlgorithm with its default
// parameters and short-term reviews on), not by our code. Its results are rounded to 8
// decimals, so a match to 1e-9 is a match to the last decimal.
namespace
{
// Absolute tolerance for every stability, difficulty and recall compared below.
constexpr double Precision = 1e-9;

TEST(Fsrs, FirstReviewPerGrade)
{
    struct TCase
    {
        TGrade Grade;
        double Stability, Difficulty;
    };
    // Easy starts at difficulty 1, the lowest difficulty IsValid accepts.
    const TCase cases[] = {{TGrade::Again, 0.212, 6.4133},
                           {TGrade::Hard, 1.2931, 5.11217071},
                           {TGrade::Good, 2.3065, 2.11810397},
                           {TGrade::Easy, 8.2956, 1}};
    const TFsrs fsrs;
    for (const TCase& c : cases)
    {
        const TMemoryState state = fsrs.First(c.Grade);
        EXPECT_NEAR(state.Stability, c.Stability, Precision) << int(c.Grade);
        EXPECT_NEAR(state.Difficulty, c.Difficulty, Precision) << int(c.Grade);
        EXPECT_TRUE(TFsrs::IsValid(state));
    }
}

// Days is the time since the last review. Recall is what the Before state predicts at that point,
// and After is the state Next returns.
struct TReviewCase
{
    const char* What;
    TMemoryState Before;
    int Days;
    TGrade Grade;
    double Recall; // before the review
    TMemoryState After;
};

constexpr TGrade Again = TGrade::Again;
constexpr TGrade Hard = TGrade::Hard;
constexpr TGrade Good = TGrade::Good;

// Within each group, a grade always gives the same difficulty whatever the gap; for example, Again
// from the first Good gives 7.39450274 at 0, 1, 10 and 400 days. Same-day Hard and Good keep
// stability, while Again lowers it. For a recalled card, a longer gap with lower recall grows
// stability more: Good takes 2.3065 to 7.3 after 1 day and to 25.1 after 10.
const TReviewCase ReviewCases[] = {
    // After a first Good.
    {"same day", {2.3065, 2.11810397}, 0, Again, 1, {0.77508398, 7.39450274}},
    {"same day", {2.3065, 2.11810397}, 0, Hard, 1, {2.3065, 4.75285849}},
    {"same day", {2.3065, 2.11810397}, 0, Good, 1, {2.3065, 2.11121424}},
    {"lapse", {2.3065, 2.11810397}, 1, Again, 0.9468475, {0.57129918, 7.39450274}},
    {"recall", {2.3065, 2.11810397}, 1, Hard, 0.9468475, {5.31879273, 4.75285849}},
    {"recall", {2.3065, 2.11810397}, 1, Good, 0.9468475, {7.31530068, 2.11121424}},
    {"lapse", {2.3065, 2.11810397}, 10, Again, 0.77436692, {0.75916016, 7.39450274}},
    {"recall", {2.3065, 2.11810397}, 10, Hard, 0.77436692, {16.01975499, 4.75285849}},
    {"recall", {2.3065, 2.11810397}, 10, Good, 0.77436692, {25.10871981, 2.11121424}},
    {"lapse", {2.3065, 2.11810397}, 400, Again, 0.45254971, {1.29034393, 7.39450274}},
    {"recall", {2.3065, 2.11810397}, 400, Hard, 0.45254971, {40.37411024, 4.75285849}},
    {"recall", {2.3065, 2.11810397}, 400, Good, 0.45254971, {65.60482098, 2.11121424}},
    // A card of middling difficulty known for weeks.
    {"same day", {20, 6}, 0, Again, 1, {5.8304203, 8.67045557}},
    {"same day", {20, 6}, 0, Hard, 1, {20, 7.32984197}},
    {"same day", {20, 6}, 0, Good, 1, {20, 5.98922837}},
    {"lapse", {20, 6}, 1, Again, 0.9926481, {1.64975343, 8.67045557}},
    {"recall", {20, 6}, 1, Hard, 0.9926481, {21.39341989, 7.32984197}},
    {"recall", {20, 6}, 1, Good, 0.9926481, {22.31696024, 5.98922837}},
    {"lapse", {20, 6}, 10, Again, 0.94034429, {1.79829359, 8.67045557}},
    {"recall", {20, 6}, 10, Hard, 0.94034429, {31.54556757, 7.32984197}},
    {"recall", {20, 6}, 10, Good, 0.94034429, {39.19781771, 5.98922837}},
    {"lapse", {20, 6}, 400, Again, 0.62716115, {3.01336676, 8.67045557}},
    {"recall", {20, 6}, 400, Hard, 0.62716115, {102.029439, 7.32984197}},
    {"recall", {20, 6}, 400, Good, 0.62716115, {156.3974709, 5.98922837}},
    // A hard card barely known: a same-day Good grows it.
    {"same day", {0.5, 9.5}, 0, Good, 1, {0.54987621, 9.48572837}},
    {"lapse", {0.5, 9.5}, 1, Again, 0.84588465, {0.18735932, 9.82088177}},
    {"recall", {0.5, 9.5}, 10, Good, 0.62716115, {2.39134509, 9.48572837}},
    {"recall", {0.5, 9.5}, 400, Hard, 0.35775644, {2.69687623, 9.65330506}},
    // Clamps and bounds.
    {"stability at its ceiling", {36500, 1}, 36500, Good, 0.9, {36500, 1}},
    {"stability up to its ceiling", {36000, 5}, 20000, Good, 0.93515364, {36500, 4.99022837}},
    {"stability at its floor, same day", {0.001, 10}, 0, Again, 1, {0.001, 9.98522837}},
    {"stability at its floor, lapse", {0.001, 10}, 5, Again, 0.26973322, {0.001, 9.98522837}},
    {"lapse below the short-term floor", {0.01, 5}, 1, Again, 0.49232243, {0.00812806, 8.34176237}},
    {"lapse at the short-term floor", {0.05, 1}, 30, Again, 0.37395952, {0.0475864, 7.02698957}},
    {"difficulty at its floor", {5, 1}, 3, Good, 0.93115094, {19.00792045, 1}},
    {"same-day Good never lowers stability", {100, 5}, 0, Good, 1, {100, 4.99022837}},
    {"same-day Hard never lowers stability", {100, 5}, 0, Hard, 1, {100, 6.66599536}},
    {"difficulty near its ceiling", {3, 10}, 2, Again, 0.92537863, {0.64046127, 9.98522837}},
};

// Recall is checked before Next, so an error in the forgetting curve shows apart from one in the
// update. Every result must also pass IsValid.
TEST(Fsrs, LaterReviewsAsTheReferenceComputesThem)
{
    const TFsrs fsrs;
    for (const TReviewCase& c : ReviewCases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.What << ": S " << c.Before.Stability << " D " << c.Before.Difficulty
                     << " after " << c.Days << " days, grade " << int(c.Grade));
        EXPECT_NEAR(fsrs.Recall(c.Before, c.Days), c.Recall, Precision);
        const TMemoryState after = fsrs.Next(c.Before, c.Days, c.Grade);
        EXPECT_NEAR(after.Stability, c.After.Stability, Precision);
        EXPECT_NEAR(after.Difficulty, c.After.Difficulty, Precision);
        EXPECT_TRUE(TFsrs::IsValid(after));
    }
}

TEST(Fsrs, IntervalsAtSeveralTargetRecalls)
{
    constexpr std::size_t StabilityCount = 7;
    // Spans from the stability floor 0.001 to the ceiling 36500, with 2.3065 being the first-Good
    // stability.
    const double stabilities[StabilityCount] = {0.001, 0.4, 2.3065, 10, 100, 3935.7, 36500};
    struct TCase
    {
        double TargetRecall;
        int Intervals[StabilityCount];
    };
    // At target 0.9, the interval is the stability rounded, with 3935.7 giving 3936. Lower targets
    // lengthen intervals and higher ones shorten them. The floor stability always gives 1 day, and
    // no interval here exceeds 36500.
    const TCase cases[] = {{0.9, {1, 1, 2, 10, 100, 3936, 36500}},
                           {0.8, {1, 1, 8, 33, 332, 13051, 36500}},
                           {0.97, {1, 1, 1, 2, 22, 877, 8131}},
                           {0.7, {1, 4, 21, 93, 929, 36500, 36500}},
                           {0.99, {1, 1, 1, 1, 7, 270, 2507}}};
    for (const TCase& c : cases)
    {
        const TFsrs fsrs(c.TargetRecall);
        for (std::size_t i = 0; i < std::size(stabilities); ++i)
            EXPECT_EQ(fsrs.Interval(stabilities[i]), c.Intervals[i])
                << "recall " << c.TargetRecall << ", stability " << stabilities[i];
    }
}

// Targets below 0.7 are raised to 0.7, targets above 0.99 are lowered to 0.99, and NaN falls back
// to 0.9. A clamped target schedules exactly like the bound it was clamped to.
TEST(Fsrs, TargetRecallOutsideItsRangeIsClamped)
{
    EXPECT_DOUBLE_EQ(TFsrs(0.5).GetTargetRecall(), 0.7);
    EXPECT_DOUBLE_EQ(TFsrs(1).GetTargetRecall(), 0.99);
    EXPECT_DOUBLE_EQ(TFsrs(std::nan("")).GetTargetRecall(), 0.9);
    EXPECT_EQ(TFsrs(0.5).Interval(100), TFsrs(0.7).Interval(100));
}

TEST(Fsrs, FuzzRangeAsTheReferenceComputesIt)
{
    struct TCase
    {
        int Interval, ElapsedDays, Min, Max;
    };
    // When the elapsed days come close to the interval, the low end rises: an interval of 3 after
    // 2 days narrows 2..4 to 3..4, and 5 after 4 days gives 5..6. A long gap such as 150 days for
    // an interval of 100 changes nothing. The top end never passes 36500.
    const TCase cases[] = {{3, 0, 2, 4},
                           {3, 2, 3, 4},
                           {5, 4, 5, 6},
                           {7, 0, 5, 9},
                           {20, 0, 17, 23},
                           {100, 0, 93, 107},
                           {100, 150, 93, 107},
                           {36500, 0, 34673, 36500},
                           {36499, 0, 34672, 36500}};
    for (const TCase& c : cases)
    {
        const TFuzzRange range = TFsrs::FuzzRange(c.Interval, c.ElapsedDays);
        EXPECT_EQ(range.Min, c.Min) << c.Interval << " " << c.ElapsedDays;
        EXPECT_EQ(range.Max, c.Max) << c.Interval << " " << c.ElapsedDays;
    }
}

// The reference picks the same day when given the same seed as a decimal text.
TEST(Fsrs, FuzzPicksTheDayTheReferencePicks)
{
    struct TCase
    {
        double Stability;
        int ElapsedDays;
        std::uint64_t Seed;
        int Interval;
    };
    // The seeds include the largest 64-bit value. Two adjacent seeds pick 104 and 100, so a change
    // of one in the seed can move the chosen day.
    const TCase cases[] = {{2.3065, 0, 1, 2},
                           {3, 2, 42, 4},
                           {10, 5, 18446744073709551615ULL, 9},
                           {100, 20, 12345678901234567890ULL, 104},
                           {100, 20, 12345678901234567891ULL, 100},
                           {36500, 1000, 7, 35339}};
    const TFsrs fsrs;
    for (const TCase& c : cases)
        EXPECT_EQ(fsrs.FuzzedInterval(c.Stability, c.ElapsedDays, c.Seed), c.Interval)
            << c.Stability << " " << c.Seed;
}

TEST(Fsrs, FuzzIsRepeatableAndSpreadOverItsWholeRange)
{
    const TFsrs fsrs;
    for (const double stability : {3.0, 10.0, 100.0, 36500.0})
    {
        // The range is built the same way the picks are, from the unfuzzed interval with one
        // elapsed day.
        const TFuzzRange range = TFsrs::FuzzRange(fsrs.Interval(stability), 1);
        std::set<int> picked;
        for (std::uint64_t seed = 0; seed < 2000; ++seed)
        {
            const int days = fsrs.FuzzedInterval(stability, 1, seed);
            // Repeating a call with the same seed must give the same day.
            ASSERT_EQ(fsrs.FuzzedInterval(stability, 1, seed), days);
            ASSERT_GE(days, range.Min) << stability << " " << seed;
            ASSERT_LE(days, range.Max) << stability << " " << seed;
            picked.insert(days);
        }
        // Two thousand seeds are enough to reach every day of the shorter ranges.
        if (range.Max - range.Min < 100)
            EXPECT_EQ(picked.size(), std::size_t(range.Max - range.Min + 1)) << stability;
        else
            EXPECT_GT(picked.size(), std::size_t(range.Max - range.Min) / 2) << stability;
    }
    // Intervals under two and a half days are left alone.
    for (std::uint64_t seed = 0; seed < 100; ++seed)
        ASSERT_EQ(fsrs.FuzzedInterval(2.3065, 0, seed), 2);
}

TEST(Fsrs, FuzzSeedDependsOnTheKeyAndTheReviewCount)
{
    // A 16-byte key. Each change below, to the review count, the last byte or the first byte, must
    // move the seed away from that of the unchanged inputs.
    unsigned char key[16] = {};
    const std::uint64_t blank = TFsrs::FuzzSeed(key, 1);
    EXPECT_EQ(TFsrs::FuzzSeed(key, 1), blank);
    EXPECT_NE(TFsrs::FuzzSeed(key, 2), blank);
    key[15] = 1;
    EXPECT_NE(TFsrs::FuzzSeed(key, 1), blank);
    key[15] = 0;
    key[0] = 1;
    EXPECT_NE(TFsrs::FuzzSeed(key, 1), blank);
}

TEST(Fsrs, IsValidRejectsImpossibleStates)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    struct TCase
    {
        TMemoryState State;
        bool Valid;
    };
    // Accepted stabilities lie from 0.001 to 36500 and difficulties from 1 to 10. NaN, infinity,
    // negative values, anything just outside those bounds, and a difficulty of 0.5 or 50 are all
    // rejected.
    const TCase cases[] = {
        {{NaN, 5}, false},     {{10, NaN}, false},  {{Infinity, 5}, false},
        {{-1, 5}, false},      {{0, 0}, false},     {{0.0009, 5}, false},
        {{36500.5, 5}, false}, {{10, 50}, false},   {{10, 0.5}, false},
        {{0.001, 1}, true},    {{36500, 10}, true}, {{2.3065, 2.11810397}, true}};
    for (const TCase& c : cases)
        EXPECT_EQ(TFsrs::IsValid(c.State), c.Valid)
            << c.State.Stability << " " << c.State.Difficulty;
}

// A record that cannot be right starts the card afresh rather than failing; a clock set back
// counts as a review on the same day.
TEST(Fsrs, ImpossibleInputsGiveSoundStates)
{
    const TFsrs fsrs;
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const TMemoryState bad : {TMemoryState{NaN, 5}, TMemoryState{-3, 5}, TMemoryState{10, 50}})
    {
        // An invalid state is restarted as though this review were the first, and it predicts a
        // recall of 0.
        const TMemoryState state = fsrs.Next(bad, 10, Good);
        EXPECT_EQ(state.Stability, fsrs.First(Good).Stability);
        EXPECT_EQ(state.Difficulty, fsrs.First(Good).Difficulty);
        EXPECT_EQ(fsrs.Recall(bad, 10), 0);
    }
    const TMemoryState known{20, 6};
    // Negative days count as zero days. Negative or NaN days predict full recall.
    const TMemoryState back = fsrs.Next(known, -5, Again);
    EXPECT_EQ(back.Stability, fsrs.Next(known, 0, Again).Stability);
    EXPECT_EQ(fsrs.Recall(known, -5), 1);
    EXPECT_EQ(fsrs.Recall(known, NaN), 1);
    // A grade above Easy counts as Easy, and grade 0 counts as Again.
    EXPECT_EQ(fsrs.First(static_cast<TGrade>(7)).Stability, fsrs.First(TGrade::Easy).Stability);
    EXPECT_EQ(fsrs.Next(known, 3, static_cast<TGrade>(0)).Stability,
              fsrs.Next(known, 3, Again).Stability);
    // A NaN or negative stability gives one day, and a huge one gives TFsrs::MaxInterval.
    EXPECT_EQ(fsrs.Interval(NaN), 1);
    EXPECT_EQ(fsrs.Interval(-4), 1);
    EXPECT_EQ(fsrs.Interval(1e300), TFsrs::MaxInterval);
}
} // namespace
