/*
 * Reads card states and reviews from the progress record for the Progress window, and turns each
 * SQLite failure into an EProgressError naming the record's file. Statistics runs the review query
 * on a std::async thread while the states are read on the calling thread, then builds
 * TProgressStatistics from both. Reviews reads both directions at once. A missing file is reported
 * before any query runs.
 */
#include "App_ProgressReader.h"

#include "App_Fsrs.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <filesystem>
#include <future>

TProgressReader::TProgressReader(const TProgressRecord& record) : FRecord(record) {}

void TProgressReader::Fail(const std::string& what) const
{
    throw EProgressError(TProgressRecord::FaultMessage(
        "The program could not read the progress record.", FRecord.GetFileName(), what));
}

void TProgressReader::CheckExists() const
{
    // The error_code overload throws nothing; a path that cannot be checked counts as missing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(FRecord.GetFileName(), error))
        Fail("the file is missing");
}

TProgressStatistics TProgressReader::Statistics(std::span<const TCardKey> keys,
                                                TCardDirection direction, std::int64_t now,
                                                const TFsrs& fsrs) const
{
    TProgressInput input;
    input.DeckKeys.assign(keys.begin(), keys.end());
    input.Direction = direction;
    input.Now = now;
    // fsrs is captured by reference. The function is called only inside the TProgressStatistics
    // constructor, while fsrs is still alive.
    input.Recall = [&fsrs](const TCardStateRow& state, double elapsedDays) {
        return fsrs.Recall({state.Stability, state.Difficulty}, elapsedDays);
    };
    CheckExists();
    // The reviews come through a connection of their own, at the same time as the states.
    auto reviews = std::async(
        std::launch::async,
        [this, keys, direction, now]
        {
            // With HistoryDays 30, this reaches 31 × 86400000 = 2678400000 ms before now.
            return ReadReviews(keys, now - (TProgressStatistics::HistoryDays + 1) * 86400000LL,
                               direction);
        });
    try
    {
        // The states line up with keys by index; a card without a record keeps an empty optional,
        // which the statistics count as new.
        const auto states = FRecord.CardStates(keys, direction);
        input.States.resize(states.size());
        for (std::size_t index = 0; index < states.size(); ++index)
        {
            if (const auto& state = states[index])
                input.States[index] = TCardStateRow{keys[index],
                                                    direction,
                                                    state->Memory.Stability,
                                                    state->Memory.Difficulty,
                                                    state->LastReview,
                                                    state->Due,
                                                    state->Reps,
                                                    state->Lapses};
        }
    }
    catch (const ESqliteError& error)
    {
        // Fail throws, and the future's destructor then waits for the review thread before the
        // exception leaves.
        Fail(error.what());
    }
    // From a day before the start of the day 29 days ago, on which the statistics count.
    input.Reviews = reviews.get();
    // reviews.get() has already rethrown any EProgressError raised on the worker thread.
    return TProgressStatistics(input);
}

std::vector<TReviewRow> TProgressReader::Reviews(std::span<const TCardKey> keys,
                                                 std::int64_t from) const
{
    // No direction means reviews of both directions.
    return ReadReviews(keys, from, std::nullopt);
}

std::vector<TReviewRow> TProgressReader::ReadReviews(std::span<const TCardKey> keys,
                                                     std::int64_t from,
                                                     std::optional<TCardDirection> direction) const
{
    CheckExists();
    try
    {
        return FRecord.Reviews(keys, direction, from);
    }
    catch (const ESqliteError& error)
    {
        Fail(error.what());
    }
}
