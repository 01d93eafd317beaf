/*
 * Checks how the records behind the cards of an exam are counted, both in the result the recorder
 * builds and in the statistics read back from the progress file. It also checks that
 * `TRecordTally` merges twins by key even when thousands of keys crowd its table. `TTwinsDrill`
 * wires a real exam, recorder, queue and record together with a fixed clock. The first test drives
 * that drill by hand. The other two feed `TRecordTally` directly, with due times that map one to
 * one onto day numbers.
 */
#include "ExamCards.h"
#include "ManualExamClock.h"
#include "TempFolder.h"

#include "App_ProgressReader.h"
#include "App_ProgressRecorder.h"
#include "App_ReviewQueue.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// An exam over four cards of which the first two share their question, and so their record.
struct TTwinsDrill
{
    TTempFolder Folder;
    TManualExamClock Clock;
    // The first two cards have the same question and answer, so they differ only in their hint.
    std::unique_ptr<TNimbaCards> Deck = MakeDeckCards({{"Q1", "A1", "h1", ""},
                                                       {"Q1", "A1", "", ""},
                                                       {"Q3", "A3", "h3", ""},
                                                       {"Q4", "A4", "", ""}});
    // Keys `{1}` and `{1}` make the two Q1 cards one record. Keys 3 and 4 give one record each, so
    // there are 4 cards but 3 records.
    TPendingKeys Keys = ReadyKeys({{1}, {1}, {3}, {4}});
    std::shared_ptr<TProgressRecord> Record =
        std::make_shared<TProgressRecord>(Folder.File("Progress.db"));
    // A fixed instant shared by the recorder's clock and the statistics, so both sort due times
    // into the same days.
    std::int64_t Now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    TExam Exam{*Deck, []
               {
                   TExamRules rules;
                   rules.RetryInterval = 2; // the twin comes back after Q3 and Q4
                   return rules;
               }()};
    std::shared_ptr<TReviewQueue> Queue = std::make_shared<TReviewQueue>(Record);
    // The clock lambda captures `this`, so the drill must stay where it was built while the
    // recorder runs.
    TProgressRecorder Recorder{
        Queue, Keys, "/decks/d.txt", TCardDirection::Forward, TFsrs(), [this] { return Now; }};

    // The recorder has to watch before `Start` so that it sees every grade of the exam.
    TTwinsDrill() { Recorder.Watch(Exam); }
};

TEST(RecordTally, TheResultLinesAndTheProgressWindowCountTwinsAlike)
{
    TTwinsDrill drill;
    drill.Exam.Start();
    drill.Exam.Proceed();
    drill.Exam.Proceed();   // Q1 Good
    drill.Exam.RetryCard(); // its twin Again: the record they share lapses
    drill.Exam.ShowHint();
    drill.Exam.Proceed();
    drill.Exam.Proceed(); // Q3 Hard
    drill.Exam.Proceed();
    drill.Exam.Proceed(); // Q4 Good
    drill.Exam.Proceed();
    drill.Exam.Proceed(); // the twin again, Good

    // Q1 is first Good, then retried, so its record counts as Again. The twin's later Good does
    // not undo that. Q3 with a hint is Hard and Q4 is Good, which gives Again 1, Hard 1, Good 1
    // over 3 records.
    const TExamResult result = drill.Recorder.Result();
    EXPECT_EQ(result.CardsAnswered, 4);
    EXPECT_EQ(result.Counts.Cards, 3);
    EXPECT_EQ(result.Counts.Again, 1);
    EXPECT_EQ(result.Counts.Hard, 1);
    EXPECT_EQ(result.Counts.Good, 1);

    const TProgressStatistics statistics =
        TProgressReader(*drill.Record)
            .Statistics(*drill.Keys.get(), TCardDirection::Forward, drill.Now, TFsrs());
    const TDeckCounts& counts = statistics.Counts();
    EXPECT_EQ(counts.Cards, 4);
    EXPECT_EQ(counts.Records, result.Counts.Cards);
    EXPECT_EQ(counts.Learning + counts.Known, result.Counts.Cards);
    EXPECT_EQ(counts.Lapsed, result.Counts.Again);
    EXPECT_EQ(counts.DueToday, result.Counts.DueToday);
    EXPECT_EQ(counts.DueWeek, result.Counts.DueWeek);
    EXPECT_EQ(statistics.Forecast()[1], result.Counts.DueTomorrow);
    EXPECT_GT(result.Counts.DueWeek, 0);

    const auto lines = ExamResultLines(result, drill.Now);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "3 cards answered: 1 Again, 1 Hard, 1 Good, 0 Easy.");
    EXPECT_EQ(lines[1], "Cards with the same question share one record and count once (4 cards, "
                        "3 records).");
}

TEST(RecordTally, ATwinTakesTheFirstGradeTheRetryAndTheLatestDueTime)
{
    // The day of a due time is the due value itself: 0 is today, 1 is tomorrow.
    TRecordTally tally([](std::int64_t due) { return static_cast<int>(due); });
    // The twin of key 7 arrives with the retry flag, so key 7 counts as Again rather than Good.
    // Its due becomes 1, the later one added, not the larger 9. Key 8 has no due and lands in no
    // day. DueToday is key 9 (day 0), DueTomorrow is key 7, and DueWeek is 2.
    EXPECT_TRUE(tally.Add({7}, 3, false, 9));
    EXPECT_FALSE(tally.Add({7}, 0, true, 1)) << "a twin is no new record";
    EXPECT_TRUE(tally.Add({8}, 2, false, std::nullopt));
    EXPECT_TRUE(tally.Add({9}, 4, false, 0));
    const TRecordCounts counts = tally.Counts();
    EXPECT_EQ(counts.Cards, 3);
    EXPECT_EQ(counts.Again, 1);
    EXPECT_EQ(counts.Good, 0);
    EXPECT_EQ(counts.Hard, 1);
    EXPECT_EQ(counts.Easy, 1);
    EXPECT_EQ(counts.DueToday, 1);
    EXPECT_EQ(counts.DueTomorrow, 1) << "the twin's later due time replaced the first";
    EXPECT_EQ(counts.DueWeek, 2);
    EXPECT_EQ(tally.FirstDue(), 0);
}

// Enough keys to outgrow the table many times, most of them alike in the bytes it places them
// by: each is still found again as the same record.
TEST(RecordTally, ManyKeysThatCollideAreEachCountedOnce)
{
    TRecordTally tally([](std::int64_t due) { return static_cast<int>(due); });
    constexpr int KeyCount = 5000;
    const auto keyOf = [](int index)
    {
        // Bytes 8 and 9 hold the index, so all 5000 keys differ. Byte 0 takes only three values.
        TCardKey key{};
        key[0] = static_cast<unsigned char>(index % 3);
        key[8] = static_cast<unsigned char>(index);
        key[9] = static_cast<unsigned char>(index >> 8);
        return key;
    };
    for (int index = 0; index < KeyCount; ++index)
        EXPECT_TRUE(tally.Add(keyOf(index), 3, false, 100 + index)) << index;
    // Every even index comes back as a retry with no due time. That makes 2500 Again and 2500
    // Good, and index 0 keeps its due of 100 as the earliest.
    for (int index = 0; index < KeyCount; index += 2)
        EXPECT_FALSE(tally.Add(keyOf(index), 0, true, std::nullopt)) << index;
    const TRecordCounts counts = tally.Counts();
    EXPECT_EQ(counts.Cards, KeyCount);
    EXPECT_EQ(counts.Again, KeyCount / 2);
    EXPECT_EQ(counts.Good, KeyCount / 2);
    EXPECT_EQ(tally.FirstDue(), 100);
}
} // namespace
