/*
 * Benchmark loops for three things the file handler does with a record: opening a deck with its
 * record until counts are made, starting a Due Cards Only exam, and checking whether edited cards'
 * aliases remain to carry over. Each gives TDeckProgress a clock that always returns the fixed
 * now, so every iteration sees the same due cards. Work that is not the figure being measured,
 * such as the before hook or tearing the progress down, runs with timing paused.
 */
#include "RecordTimings.h"

#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_DeckProgress.h"
#include "App_Exams.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <memory>
#include <vector>

void TimeOpening(benchmark::State& state, const std::string& deck, const std::string& record,
                 std::int64_t now, bool untilCounted, const std::function<void()>& before)
{
    for (auto _ : state)
    {
        // before runs with timing paused, so a hook such as dropping the file from the system
        // cache is not counted.
        if (before)
        {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        TNimbaDeck opened;
        opened.LoadFromFile(deck);
        if (!record.empty())
        {
            auto progress = std::make_unique<TDeckProgress>(record, [now] { return now; });
            progress->SetDeck(&opened);
            TProgressCounts counts;
            // The counts come through the callback; when untilCounted is false the loop does not
            // wait for them, so counts may still hold its default value when passed to
            // DoNotOptimize.
            progress->CountLater(TCardDirection::Forward,
                                 [&counts](const TProgressCounts& made) { counts = made; });
            if (untilCounted)
                progress->Settle();
            benchmark::DoNotOptimize(counts);
            // Destroying the progress object is left out of the timing.
            state.PauseTiming();
            progress.reset();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(opened.Cards().Count());
    }
}

void TimeDueOnly(benchmark::State& state, const std::string& deck, const std::string& record,
                 std::int64_t now, bool othersWrote)
{
    // Loading, counting and settling happen once, before the loop, so only the building and
    // starting of the exam is timed.
    TNimbaDeck opened;
    opened.LoadFromFile(deck);
    TDeckProgress progress(record, [now] { return now; });
    progress.SetDeck(&opened);
    progress.CountLater(TCardDirection::Forward, [](const TProgressCounts&) {});
    progress.Settle();
    // A second connection to the same file, used for writes the progress object did not make.
    TSqliteDatabase other(record);
    for (auto _ : state)
    {
        if (othersWrote)
        {
            state.PauseTiming();
            // Inserting and then deleting the row with id 0 leaves the review table's rows as they
            // were, yet the file has still been written to.
            other.Execute("INSERT INTO review VALUES (0, x'', 0, 3, 0, 0, 1, 5, 0, x'');"
                          "DELETE FROM review WHERE id = 0");
            state.ResumeTiming();
        }
        const TDueCards due = progress.DueCards(TCardDirection::Forward, 20);
        std::vector<int> selection = due.Due;
        // Due cards come first in the selection, followed by the new ones.
        selection.insert(selection.end(), due.New.begin(), due.New.end());
        TExam exam(opened.Cards(), TExamRules::Defaults(), selection);
        exam.Start();
        benchmark::DoNotOptimize(exam.GetCardCount());
    }
}

void TimeLookingForAliasesToCarry(benchmark::State& state, const std::string& deck,
                                  const std::string& record)
{
    TNimbaDeck opened;
    opened.LoadFromFile(deck);
    // The keys are made once, outside the loop, so only HasAliasesToCarry is timed.
    const std::vector<TCardKey> keys = DeckCardKeys(opened);
    for (auto _ : state)
        benchmark::DoNotOptimize(TProgressRecord::HasAliasesToCarry(record, keys));
}
