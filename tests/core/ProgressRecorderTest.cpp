/*
 * Drives a real four-card exam with a recorder watching it, and checks what reaches the record and
 * the result. TRecordedDrill builds the deck, the keys, a record in a temporary folder, a review
 * queue over that record, and a recorder that reads the fixture's Now. Its constructor then
 * subscribes the recorder to the exam. The tests step through answers, retries and going back,
 * then read the record and the recorder's result.
 */
#include "ExamCards.h"
#include "ManualExamClock.h"
#include "TempFolder.h"

#include "App_ProgressRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::int64_t Noon = 1773144000000; // 2026-03-10 12:00 UTC

// A real exam over four cards, recorded into a record in a temporary folder.
struct TRecordedDrill
{
    TTempFolder Folder;
    TManualExamClock Clock;
    // Members are built in declaration order, and the exam needs the deck, the queue needs the
    // record, and the recorder needs the queue and the keys.
    std::unique_ptr<TNimbaCards> Deck = MakeDeckCards(
        {{"Q1", "A1", "h1", ""}, {"Q2", "A2", "", ""}, {"Q3", "A3", "", ""}, {"Q4", "A4", "", ""}});
    TPendingKeys Keys = ReadyKeys({{1}, {2}, {3}, {4}});
    std::shared_ptr<TProgressRecord> Record =
        std::make_shared<TProgressRecord>(Folder.File("Progress.db"));
    std::int64_t Now = Noon;
    // A retry interval of 1 brings a card graded Again back after one other card: here Q2 returns
    // right after Q3.
    TExam Exam{*Deck, []
               {
                   TExamRules rules;
                   rules.RetryInterval = 1;
                   return rules;
               }()};
    std::shared_ptr<TReviewQueue> Queue = std::make_shared<TReviewQueue>(Record);
    TProgressRecorder Recorder{
        Queue, Keys, "/decks/d.txt", TCardDirection::Forward, TFsrs(), [this] { return Now; }};

    TRecordedDrill() { Recorder.Watch(Exam); }

    std::vector<TReviewRow> Reviews() const
    {
        return Record->Reviews(*Keys.get(), TCardDirection::Forward);
    }
};

// A review's duration comes from the exam clock, 1200 ms. The result's time comes from the
// recorder's Now, 65000 ms later, shown as 1:05. Q2 leaves two reviews on one day with zero
// elapsed days. The result counts each card once by its first grade, so Q2 counts as Again and its
// position 1 is listed as retried.
TEST(ProgressRecorder, RecordsEachGradedCardAndCountsTheResult)
{
    TRecordedDrill drill;
    drill.Exam.Start();
    drill.Clock.Advance(1200);
    drill.Exam.ShowHint();
    drill.Exam.Proceed();        // answer Q1
    drill.Exam.Proceed();        // Q1 Hard
    drill.Exam.RetryCard();      // Q2 Again, before its answer
    drill.Exam.Proceed();        // answer Q3
    drill.Exam.Proceed();        // Q3 Good; Q2 again
    drill.Exam.Proceed();        // answer Q2
    drill.Exam.Proceed();        // Q2 Good, the same day
    drill.Exam.MoveToNextCard(); // Q4 left unanswered: no review
    drill.Now += 65000;
    const auto reviews = drill.Reviews();
    ASSERT_EQ(reviews.size(), 4u);
    EXPECT_EQ(reviews[0].Grade, TGrade::Hard);
    EXPECT_EQ(reviews[0].Duration, 1200);
    EXPECT_EQ(reviews[0].Deck, "/decks/d.txt");
    EXPECT_EQ(reviews[1].Grade, TGrade::Again);
    EXPECT_EQ(reviews[3].Key, (TCardKey{2}));
    EXPECT_EQ(reviews[3].ElapsedDays, 0);

    const TExamResult result = drill.Recorder.Result();
    EXPECT_EQ(result.Counts.Cards, 3);
    EXPECT_EQ(result.Counts.Good, 1);
    EXPECT_EQ(result.Counts.Hard, 1);
    EXPECT_EQ(result.Counts.Again, 1);
    EXPECT_EQ(result.RetriedCards, (std::vector<int>{1}));
    EXPECT_EQ(result.Time, 65000);
    const auto lines = ExamResultLines(result, drill.Now);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "3 cards answered: 1 Again, 1 Hard, 1 Good, 0 Easy.");
    EXPECT_EQ(lines[1], "Time taken: 1:05.");
    EXPECT_EQ(lines[2].rfind("Next: ", 0), 0u);
}

// Going back over graded cards takes their reviews and states out of the record and leaves the
// recorder with none. A new Again on Q1 then replaces its Good in the result.
TEST(ProgressRecorder, GoBackTakesBackTheReviewAndTheResultForgetsIt)
{
    TRecordedDrill drill;
    drill.Exam.Start();
    drill.Exam.Proceed();
    drill.Exam.Proceed();   // Q1 Good
    drill.Exam.RetryCard(); // Q2 Again
    drill.Exam.MoveToPreviousCard();
    drill.Exam.MoveToPreviousCard();
    EXPECT_TRUE(drill.Reviews().empty());
    EXPECT_FALSE(drill.Record->CardStates(*drill.Keys.get(), TCardDirection::Forward)[0]);
    EXPECT_FALSE(drill.Recorder.HasReviews());
    drill.Exam.Proceed();
    drill.Exam.RetryCard(); // Q1 Again this time
    EXPECT_EQ(drill.Recorder.Result().Counts.Again, 1);
    EXPECT_EQ(drill.Recorder.Result().Counts.Good, 0);
}

// With no record, the recorder still counts grades but writes nothing, and its result has no
// schedule line.
TEST(ProgressRecorder, WithoutARecordItOnlyCounts)
{
    TRecordedDrill drill;
    TProgressRecorder counting(nullptr, drill.Keys, "d", TCardDirection::Forward, TFsrs(),
                               [] { return Noon; });
    // The drill's own recorder is unsubscribed first, so nothing can reach the record.
    drill.Exam.Unsubscribe(drill.Recorder);
    counting.Watch(drill.Exam);
    drill.Exam.Start();
    drill.Exam.Proceed();
    drill.Exam.Proceed();
    EXPECT_TRUE(drill.Reviews().empty());
    EXPECT_EQ(counting.Result().Counts.Cards, 1);
    EXPECT_EQ(ExamResultLines(counting.Result(), Noon).size(), 2u) << "no schedule to tell";
}
} // namespace
