/*
 * Checks TGradeLabels against a fixed clock at Noon, for a new card given as no state and for one
 * due now. The label, the day count and the sentence said after each grade must follow the TFsrs
 * schedule, with the labels free of fuzz and the day counts inside the fuzz range.
 */
#include "App_GradeLabels.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr std::int64_t Noon = 1773144000000; // 2026-03-10 12:00 UTC
// Milliseconds in a day, the unit of Noon, LastReview and Due.
constexpr std::int64_t Day = 86400000;

// A card last reviewed ten days ago with a stability of ten days: due now.
TCardState DueCard()
{
    TCardState state;
    state.Memory = {10, 5};
    // Ten days have passed by Noon, which is the 10 passed to Next and FuzzRange below.
    state.LastReview = Noon - 10 * Day;
    state.Due = Noon;
    state.Reps = 3;
    return state;
}

TEST(GradeLabels, SayWhatEachGradeGivesWithoutTheFuzz)
{
    const struct
    {
        const char* Name;
        std::optional<TCardState> State;
        int Grade;
        const char* Label;
    } cases[] = {
        {"new card, Again", std::nullopt, 1, "Again: again in this exam, then 1 day"},
        {"new card, Hard", std::nullopt, 2, "Hard: 1 day"},
        {"new card, Good", std::nullopt, 3, "Good: 2 days"},
        {"due card, Again", DueCard(), 1, "Again: again in this exam, then 1 day"},
        {"due card, Hard", DueCard(), 2, "Hard: 23 days"},
        {"due card, Good", DueCard(), 3, "Good: 32 days"},
        {"no such grade", DueCard(), 5, ""},
    };
    // Default parameters; 23 and 32 days are what they give for DueCard.
    const TFsrs fsrs;
    for (const auto& test : cases)
        EXPECT_EQ(TGradeLabels(test.State, Noon, fsrs).Label(test.Grade), test.Label) << test.Name;
}

TEST(GradeLabels, AreTheRecordsOwnSchedule)
{
    // A non-default scheduler, shared by the labels and the expected bounds.
    const TFsrs fsrs(0.8);
    const TGradeLabels labels(DueCard(), Noon, fsrs);
    for (int grade = 1; grade <= 3; ++grade)
    {
        const auto memory = fsrs.Next(DueCard().Memory, 10, static_cast<TGrade>(grade));
        const TFuzzRange range =
            TFsrs::FuzzRange(fsrs.Interval(memory.Stability), 10); // the fuzz spreads around it
        // The day count may be fuzzed, so only its range is pinned.
        EXPECT_GE(labels.Days(grade), range.Min) << grade;
        EXPECT_LE(labels.Days(grade), range.Max) << grade;
    }
    EXPECT_GE(labels.Days(4), labels.Days(3)) << "Easy waits at least as long as Good";
    EXPECT_LT(labels.Days(1), labels.Days(2));
}

TEST(GradeLabels, TheSentenceSaidAfterAGrade)
{
    const TGradeLabels labels(DueCard(), Noon, TFsrs());
    const struct
    {
        int Grade;
        bool Hinted;
        const char* Said;
    } cases[] = {
        {3, false, "Good, next in 32 days"},       {2, false, "Hard, next in 23 days"},
        {2, true, "Hard: you asked for the hint"}, {1, false, "Again, again in this exam"},
        {1, true, "Again, again in this exam"},    {0, false, ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(labels.Said(test.Grade, test.Hinted), test.Said)
            << test.Grade << (test.Hinted ? " hinted" : "");
    // rfind at 0 is a prefix test; Easy's day count is left unpinned.
    EXPECT_EQ(labels.Said(4).rfind("Easy, next in ", 0), 0u);
}
} // namespace
