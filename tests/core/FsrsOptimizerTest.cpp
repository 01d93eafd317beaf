/*
 * Tests the FSRS weight optimizer and the parameters store that adopts its fits into a progress
 * record. A simulated learner makes review histories from known weights while being scheduled with
 * the default ones, so a good fit must find weights that differ from the defaults; fits are judged
 * by log loss and binned RMSE against the defaults and against those known weights.
 * RecordParametersTest writes such histories straight into a record's review and card tables
 * through SQLite, then drives TRecordParameters through Optimize, Read, Adopt and Reset. It checks
 * that the record's weights and each card's recomputed memory change only when a write succeeds.
 * Other cases cover too few reviews, a cancel, unusable stored weights, files that are not
 * records, and read-only or full disks.
 */
#include "FullFolder.h"
#include "TempFolder.h"

#include "App_FsrsOptimizer.h"
#include "App_ProgressRecord.h"
#include "App_RecordParameters.h"
#include "Tovi_sqlite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
// Milliseconds in a day; Write places a review on learning day d at Start plus d of these.
constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;
// Noon on 1 March 2026 in UTC: noon stays on the same learning day in every time zone that
// is less than eight hours from it, and the days are counted from the stored intervals anyway.
constexpr std::int64_t Start = 1772366400000LL;

// A learner whose memory follows the weights, drilled with the default schedule: a review when
// due, recalled with the probability the true memory gives, Again retried the same day.
std::vector<TFsrsHistory> Learner(const TFsrsWeights& truth, int cards, int days)
{
    // The fixed seed makes every call with the same arguments return the same histories, which the
    // determinism check in FitsALearnerBetterThanTheDefaults depends on, since it builds the
    // learner twice.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform;
    // Recall outcomes come from the given weights at target recall 0.9, while review days come
    // from the defaults. The histories therefore carry the mismatch that the fit has to uncover.
    const TFsrs memory(0.9, truth);
    const TFsrs schedule;
    // True is the card's memory under the given weights and Scheduled is its memory under the
    // defaults. Last is the day of its latest review, or -1 before the first, and Due is the first
    // day it is reviewed again.
    struct TCard
    {
        TMemoryState True, Scheduled;
        int Last = -1, Due = 0;
    };
    std::vector<TCard> state;
    std::vector<TFsrsHistory> histories;
    // Increases by one for each review across all cards, giving every review a distinct, ordered
    // Time.
    std::int64_t time = 0;
    for (int day = 0; day < days; ++day)
    {
        // New cards arrive at cards*2/days a day until there are cards of them. For example, 600
        // cards over 200 days gives 6 a day, so all are in by day 100 and the rest of the run only
        // reviews them. If cards*2 is less than days, the quotient is 0 and no card is ever added.
        for (int n = 0; n < cards * 2 / days && static_cast<int>(state.size()) < cards; ++n)
        {
            // A new card has empty memories and no last review, and it is due on the day it
            // appears.
            state.push_back({{}, {}, -1, day});
            histories.emplace_back();
        }
        for (std::size_t c = 0; c < state.size(); ++c)
        {
            TCard& card = state[c];
            if (card.Due > day)
                continue;
            // A first review has no memory to draw on, so it is recalled with a flat 0.4 chance.
            // Later reviews use the given weights' recall after the days since the last review.
            const double recall = card.Last < 0 ? 0.4 : memory.Recall(card.True, day - card.Last);
            // A recalled card is graded Good (3) four times in five and Easy (4) otherwise, and a
            // failure is Again (1). Hard (2) never occurs in these histories.
            int grade = uniform(random) < recall ? (uniform(random) < 0.8 ? 3 : 4) : 1;
            // After an Again, the grade becomes Good and the same-day retry ends the loop. Each
            // day therefore gives a card at most two reviews.
            for (int retry = 0; retry < 3; ++retry)
            {
                // This is zero both for the first review and for a same-day retry, because Last
                // was just set to today.
                const int elapsed = card.Last < 0 ? 0 : day - card.Last;
                card.True = memory.Next(card.True, elapsed, TGrade(grade));
                card.Scheduled = schedule.Next(card.Scheduled, elapsed, TGrade(grade));
                card.Last = day;
                // The next review follows the default schedule's interval, not what the given
                // memory would need.
                card.Due = day + schedule.Interval(card.Scheduled.Stability);
                histories[c].push_back({++time, grade, day});
                if (grade != 1)
                    break;
                grade = 3;
            }
        }
    }
    return histories;
}

// The defaults with a few weights changed, giving the fit a known target that the defaults miss.
TFsrsWeights Truth()
{
    TFsrsWeights w = TFsrs::DefaultWeights;
    w[0] = 0.5, w[2] = 4, w[8] = 1.5, w[11] = 1.9, w[20] = 0.3;
    return w;
}

// Cards graded Good, then again that many days later.
std::vector<TFsrsHistory> SecondReviews(int cards, int days)
{
    // Each card is graded Good on day 0 and reviewed again after days. Every fourth card, those
    // with c % 4 == 0, lapses with Again on the second review. The times 2c and 2c+1 keep the two
    // reviews in order.
    std::vector<TFsrsHistory> histories;
    for (int c = 0; c < cards; ++c)
        histories.push_back({{2 * c, 3, 0}, {2 * c + 1, c % 4 ? 3 : 1, days}});
    return histories;
}
} // namespace

// A 600-card, 200-day learner must yield a Fitted kind whose weights are already inside the clip
// bounds. The fit must beat the defaults on both metrics, come within 0.005 log loss of the true
// weights, and repeat exactly on the same input.
TEST(FsrsOptimizerTest, FitsALearnerBetterThanTheDefaults)
{
    const TFsrsOptimizer optimizer(Learner(Truth(), 600, 200));
    const TFsrsFit fit = optimizer.Fit();
    ASSERT_EQ(fit.Kind, TFsrsFit::TKind::Fitted) << fit.Note;
    EXPECT_EQ(TFsrs::Clip(fit.Weights), fit.Weights);
    const TFsrsEvaluation defaults = optimizer.Evaluate(TFsrs::DefaultWeights);
    const TFsrsEvaluation fitted = optimizer.Evaluate(fit.Weights);
    const TFsrsEvaluation truth = optimizer.Evaluate(Truth());
    EXPECT_LT(fitted.LogLoss, defaults.LogLoss);
    EXPECT_LT(fitted.RmseBins, defaults.RmseBins);
    // The fit comes near what the learner's memory really is.
    EXPECT_LT(fitted.LogLoss, truth.LogLoss + 0.005);
    // The same reviews give the same fit.
    EXPECT_EQ(TFsrsOptimizer(Learner(Truth(), 600, 200)).Fit().Weights, fit.Weights);
}

// With 5 cards nothing is left to learn from and the defaults come back. With 40 cards only the
// first stabilities are fitted. In both cases every weight from index 4 on must stay at its
// default.
TEST(FsrsOptimizerTest, FewReviewsGiveTheDefaultsOrOnlyTheFirstStabilities)
{
    struct TCase
    {
        int Cards;
        TFsrsFit::TKind Kind;
        const char* Note;
    };
    // Fewer than 20 cards share a first interval: all of them count as outliers.
    const TCase cases[] = {{5, TFsrsFit::TKind::Defaults, "With 0 reviews to learn from"},
                           {40, TFsrsFit::TKind::FirstStabilitiesOnly, "With 40 reviews"}};
    for (const TCase& c : cases)
    {
        // Every card has the same three-day second interval, so they all fall into one
        // first-interval group.
        const TFsrsFit fit = TFsrsOptimizer(SecondReviews(c.Cards, 3)).Fit();
        EXPECT_EQ(fit.Kind, c.Kind) << c.Cards;
        // An rfind at position 0 checks that Note starts with the expected text.
        EXPECT_EQ(fit.Note.rfind(c.Note, 0), 0u) << fit.Note;
        for (std::size_t i = 4; i < fit.Weights.size(); ++i)
            EXPECT_EQ(fit.Weights[i], TFsrs::DefaultWeights[i]) << i;
    }
}

TEST(FsrsOptimizerTest, RefusesImpossibleGradesAndStopsWhenAsked)
{
    // A grade of 5 is refused as soon as the optimizer is built, and an empty set of histories is
    // refused when it is evaluated.
    EXPECT_THROW(TFsrsOptimizer({{{1, 3, 0}, {2, 5, 2}}}), EFsrsFitError);
    EXPECT_THROW(TFsrsOptimizer({}).Evaluate(TFsrs::DefaultWeights), EFsrsFitError);
    const TFsrsOptimizer optimizer(Learner(Truth(), 300, 100));
    double reached = 0;
    // The callback gets the fit's progress and returns whether to go on. Returning false once
    // progress reaches 0.5 must throw EFsrsFitCancelled, and the last progress seen must lie in
    // [0.5, 1), so the fit stopped before it finished.
    EXPECT_THROW(optimizer.Fit(
                     [&reached](double progress)
                     {
                         reached = progress;
                         return progress < 0.5;
                     }),
                 EFsrsFitCancelled);
    EXPECT_GE(reached, 0.5);
    EXPECT_LT(reached, 1);
}

namespace
{
class RecordParametersTest : public testing::Test
{
protected:
    // A record of the learner's reviews, as exams write them, with each card's state.
    void Write(const std::vector<TFsrsHistory>& histories)
    {
        // The record is opened through TProgressRecord first, so its tables exist before the raw
        // inserts below.
        TProgressRecord record(FileName);
        TSqliteDatabase database(FileName);
        TSqliteTransaction transaction(database);
        // Only id, key, grade and elapsed days vary from row to row; every other column takes the
        // fixed value written here.
        TSqliteStatement review(database.Handle(),
                                "INSERT INTO review (id, key, reversed, grade, elapsed_days, "
                                "duration, stability, difficulty, due, deck) "
                                "VALUES (?, ?, 1, ?, ?, 0, 1, 5, 0, x'')");
        // Every card row has the same fixed memory and last review. Its due comes from Due(c),
        // which differs per card, so a later check can tell whether a recompute moved it.
        TSqliteStatement card(
            database.Handle(),
            "INSERT INTO card (key, reversed, stability, difficulty, last_review, "
            "due, reps, lapses) VALUES (?, 1, 1, 5, ?, ?, 1, 0)");
        for (std::size_t c = 0; c < histories.size(); ++c)
        {
            const TCardKey key = Key(c);
            for (std::size_t i = 0; i < histories[c].size(); ++i)
            {
                const TFsrsReview& r = histories[c][i];
                const int elapsed = i == 0 ? 0 : r.Day - histories[c][i - 1].Day;
                // The review's Time, counted in milliseconds, separates reviews made on the same
                // day and keeps their order.
                review.Bind(1, Start + r.Day * DayMs + r.Time)
                    .Bind(2, std::span<const unsigned char>(key))
                    .Bind(3, std::int64_t{r.Grade})
                    .Bind(4, std::int64_t{elapsed})
                    .Step();
                review.Reset();
            }
            card.Bind(1, std::span<const unsigned char>(key)).Bind(2, Start).Bind(3, Due(c)).Step();
            card.Reset();
        }
        transaction.Commit();
    }

    // Two bytes, high byte first, give distinct keys up to 65535. One byte would wrap at 256,
    // below the 600 cards used here.
    static TCardKey Key(std::size_t n)
    {
        TCardKey key{};
        key[0] = static_cast<unsigned char>(n >> 8);
        key[1] = static_cast<unsigned char>(n);
        return key;
    }

    // The card's index in seconds after Start; card 2 is due at Start + 2000.
    static std::int64_t Due(std::size_t n) { return Start + static_cast<std::int64_t>(n) * 1000; }

    TTempFolder Folder;
    // AWriteThatFailsKeepsTheParametersInUse points this at a file on a small mounted file system
    // before it calls Write.
    std::string FileName = Folder.File("Progress.db");
};
} // namespace

// Nothing is stored before the first fit. Optimize then adopts a fit with a lower binned RMSE and
// stores its weights, the time passed in and the review count. Every card is recomputed with the
// new weights while its due stays as written. A second fit is not adopted, and Reset brings back
// the defaults.
TEST_F(RecordParametersTest, AdoptsABetterFitAndRecomputesEveryCardButNotWhenItIsDue)
{
    const std::vector<TFsrsHistory> histories = Learner(Truth(), 600, 200);
    Write(histories);
    TRecordParameters parameters(FileName);
    EXPECT_FALSE(parameters.Read());
    // The time passed here is what Read later reports as Fitted.
    const TOptimizeResult result = parameters.Optimize(Start + 300 * DayMs);
    ASSERT_TRUE(result.Adopted) << result.Message;
    EXPECT_LT(result.After.RmseBins, result.Before.RmseBins);
    int reviews = 0;
    for (const TFsrsHistory& history : histories)
        reviews += static_cast<int>(history.size());
    EXPECT_EQ(result.Reviews, reviews);
    const auto kept = parameters.Read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Weights, result.Fit.Weights);
    EXPECT_EQ(kept->Fitted, Start + 300 * DayMs);
    EXPECT_EQ(kept->Reviews, reviews);

    const TProgressRecord record(FileName);
    EXPECT_EQ(record.Weights(), result.Fit.Weights);
    // Each card's memory is its reviews replayed with the fitted weights; its due date stays.
    const TFsrs fitted(0.9, result.Fit.Weights);
    // Checks the first, middle and last cards.
    for (const std::size_t c : {std::size_t{0}, histories.size() / 2, histories.size() - 1})
    {
        TMemoryState memory;
        for (std::size_t i = 0; i < histories[c].size(); ++i)
        {
            const TFsrsReview& r = histories[c][i];
            // Replays the card with the fitted weights: First for its opening grade, then Next
            // with the days between reviews. These are the same gaps Write stored as elapsed_days.
            memory = i == 0 ? fitted.First(TGrade(r.Grade))
                            : fitted.Next(memory, r.Day - histories[c][i - 1].Day, TGrade(r.Grade));
        }
        const auto state = record.State(Key(c), TCardDirection::Reversed);
        ASSERT_TRUE(state) << c;
        EXPECT_DOUBLE_EQ(state->Memory.Stability, memory.Stability) << c;
        EXPECT_DOUBLE_EQ(state->Memory.Difficulty, memory.Difficulty) << c;
        EXPECT_EQ(state->Due, Due(c));
    }

    // A second fit of the same reviews predicts no better: the adopted set stays.
    const TOptimizeResult again = parameters.Optimize(Start + 301 * DayMs);
    // The second fit is no better, so the stored Fitted time stays that of the first adoption.
    EXPECT_FALSE(again.Adopted);
    EXPECT_EQ(parameters.Read()->Fitted, Start + 300 * DayMs);

    // Reset clears the stored parameters and puts the record back on the defaults. Card 0's
    // stability must equal its history replayed with default weights.
    parameters.Reset();
    EXPECT_FALSE(parameters.Read());
    EXPECT_EQ(record.Weights(), TFsrs::DefaultWeights);
    EXPECT_EQ(record.State(Key(0), TCardDirection::Reversed)->Memory.Stability,
              [&]
              {
                  const TFsrs defaults;
                  TMemoryState memory = defaults.First(TGrade(histories[0][0].Grade));
                  for (std::size_t i = 1; i < histories[0].size(); ++i)
                      memory = defaults.Next(memory, histories[0][i].Day - histories[0][i - 1].Day,
                                             TGrade(histories[0][i].Grade));
                  return memory.Stability;
              }());
}

TEST_F(RecordParametersTest, ACancelAfterTheFitKeepsTheParametersInUse)
{
    const std::vector<TFsrsHistory> histories = Learner(Truth(), 600, 200);
    Write(histories);
    // Counts how many progress calls a full fit of these histories makes. The Optimize callback
    // below allows exactly that many and refuses the next, so the cancel lands after the fit,
    // while the fitted and current sets are compared.
    int fitCalls = 0;
    TFsrsOptimizer(histories).Fit(
        [&](double)
        {
            ++fitCalls;
            return true;
        });
    // Cancel is pressed once the fit is done, while the two sets are compared.
    int calls = 0;
    TRecordParameters parameters(FileName);
    EXPECT_THROW(
        parameters.Optimize(Start + 300 * DayMs, [&](double) { return ++calls <= fitCalls; }),
        EFsrsFitCancelled);
    // The cancel leaves no stored parameters, and the record still uses the defaults.
    EXPECT_FALSE(parameters.Read());
    EXPECT_EQ(TProgressRecord(FileName).Weights(), TFsrs::DefaultWeights);
}

TEST_F(RecordParametersTest, TooFewReviewsLeaveTheRecordAsItWas)
{
    // Five cards leave nothing to fit. Optimize throws instead of storing anything.
    Write(SecondReviews(5, 3));
    TRecordParameters parameters(FileName);
    EXPECT_THROW(parameters.Optimize(Start), EFsrsFitError);
    EXPECT_FALSE(parameters.Read());
}

TEST_F(RecordParametersTest, ARecordNotThereOrNotOursIsLeftAlone)
{
    // A missing file is refused without being created.
    EXPECT_THROW(TRecordParameters{FileName}, EProgressError);
    EXPECT_FALSE(std::filesystem::exists(FileName));
    {
        // A file with tables of the expected names but a user_version of 2 is refused and its
        // version left as it was. A file with none of those tables is refused too.
        TSqliteDatabase database(FileName);
        database.Execute(
            "CREATE TABLE review (x); CREATE TABLE card (y); PRAGMA user_version = 2;");
    }
    EXPECT_THROW(TRecordParameters{FileName}, EProgressError);
    EXPECT_EQ(TSqliteDatabase(FileName).QueryInteger("PRAGMA user_version"), 2);
    std::filesystem::remove(FileName);
    TSqliteDatabase(FileName).Execute("CREATE TABLE notes (x)");
    EXPECT_THROW(TRecordParameters{FileName}, EProgressError);
}

TEST_F(RecordParametersTest, ParametersThatCannotBeUsedCountAsNone)
{
    Write(SecondReviews(1, 3));
    // After Reset, the test overwrites the parameters row directly.
    TRecordParameters(FileName).Reset();
    TSqliteDatabase database(FileName);
    // The stored weights are too few numbers, a list containing a NaN, or a blob. Each one must
    // leave the record on the default weights.
    for (const char* weights :
         {"'1,2,3'", "'nan,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1'", "x'00'"})
    {
        database.Execute(("DELETE FROM parameters; INSERT INTO parameters VALUES (1, " +
                          std::string(weights) + ", 0, 0)")
                             .c_str());
        EXPECT_EQ(TProgressRecord(FileName).Weights(), TFsrs::DefaultWeights) << weights;
    }
}

// A record that cannot take the write, read-only or full, says so once and keeps the parameters
// in use and every card's memory as they were.
TEST_F(RecordParametersTest, AWriteThatFailsKeepsTheParametersInUse)
{
    // Each fault returns whether it could be applied: SetReadOnly reports its own success, and
    // Fill is taken to succeed.
    const std::vector<std::pair<const char*, std::function<bool(const TFullFolder&)>>> faults = {
        {"read-only", [](const TFullFolder& folder) { return folder.SetReadOnly(true); }},
        {"full", [](const TFullFolder& folder)
         {
             folder.Fill();
             return true;
         }}};
    for (const auto& [name, fault] : faults)
    {
        SCOPED_TRACE(name);
        // A fresh 4 MB file system per fault keeps one fault from affecting the next.
        const TFullFolder folder("4m");
        if (!folder.Available())
            GTEST_SKIP() << "mounting a small file system needs root";
        FileName = folder.File("Progress.db");
        Write(Learner(Truth(), 200, 100));
        // The weights differ from the defaults only in their first entry. They are adopted while
        // writes still work, and card 0's memory under them is kept for the final comparison.
        TFittedParameters kept;
        kept.Weights[0] = 0.5;
        kept.Fitted = Start;
        kept.Reviews = 1;
        TRecordParameters(FileName).Adopt(kept);
        const auto memory =
            TProgressRecord(FileName).State(Key(0), TCardDirection::Reversed)->Memory;
        ASSERT_TRUE(fault(folder));
        // With the fault in place, both adopting the defaults and resetting must throw one
        // EProgressError whose message names the file.
        for (const bool reset : {false, true})
        {
            int failures = 0;
            try
            {
                TRecordParameters parameters(FileName);
                if (reset)
                    parameters.Reset();
                else
                    parameters.Adopt({TFsrs::DefaultWeights, Start + DayMs, 2});
            }
            catch (const EProgressError& error)
            {
                ++failures;
                EXPECT_NE(std::string(error.what()).find("\n" + FileName + ": "), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(failures, 1) << reset;
        }
        // The fault is lifted before reading back, so the checks see what stayed on disk: the kept
        // weights, their fit time, and card 0's unchanged memory.
        ASSERT_TRUE(folder.SetReadOnly(false));
        folder.Free();
        const auto read = TRecordParameters(FileName).Read();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Weights, kept.Weights);
        EXPECT_EQ(read->Fitted, kept.Fitted);
        const auto state = TProgressRecord(FileName).State(Key(0), TCardDirection::Reversed);
        EXPECT_EQ(state->Memory.Stability, memory.Stability);
        EXPECT_EQ(state->Memory.Difficulty, memory.Difficulty);
    }
}
