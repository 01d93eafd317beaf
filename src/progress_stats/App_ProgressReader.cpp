#include "App_ProgressReader.h"

#include "App_Fsrs.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <future>

namespace
{
constexpr int BusyTimeout = 10000; // ms to wait for a copy of the program that is writing

std::unique_ptr<TSqliteDatabase> Connect(const std::string& fileName)
{
    auto database = std::make_unique<TSqliteDatabase>(fileName);
    sqlite3_busy_timeout(database->Handle(), BusyTimeout);
    return database;
}

TCardKey KeyOf(std::span<const unsigned char> blob)
{
    TCardKey key{};
    std::copy_n(blob.begin(), std::min(blob.size(), key.size()), key.begin());
    return key;
}

std::vector<TCardKey> Sorted(std::span<const TCardKey> keys)
{
    std::vector<TCardKey> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}
} // namespace

TProgressReader::TProgressReader(const TProgressRecord& record) : FRecord(record) {}

void TProgressReader::Fail(const std::string& what) const
{
    throw EProgressError(TProgressRecord::FaultMessage(
        "The program could not read the progress record.", FRecord.GetFileName(), what));
}

void TProgressReader::CheckExists() const
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(FRecord.GetFileName(), error))
        Fail("the file is missing");
}

TProgressStatistics TProgressReader::Statistics(std::span<const TCardKey> keys, bool reversed,
                                                std::int64_t now, const TFsrs& fsrs) const
{
    TProgressInput input;
    input.DeckKeys.assign(keys.begin(), keys.end());
    input.Reversed = reversed;
    input.Now = now;
    input.Recall = [&fsrs](const TCardStateRow& state, double elapsedDays) {
        return fsrs.Recall({state.Stability, state.Difficulty}, elapsedDays);
    };
    CheckExists();
    // The reviews come through a connection of their own, at the same time as the states.
    auto reviews = std::async(
        std::launch::async,
        [this, keys, reversed, now] {
            return ReadReviews(keys, now - (TProgressStatistics::HistoryDays + 1) * 86400000LL,
                               reversed);
        });
    try
    {
        const auto states = FRecord.CardStates(keys, reversed);
        input.States.resize(states.size());
        for (std::size_t index = 0; index < states.size(); ++index)
        {
            if (const auto& state = states[index])
                input.States[index] = TCardStateRow{keys[index],
                                                    reversed,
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
        Fail(error.what());
    }
    // From a day before the start of the day 29 days ago, on which the statistics count.
    input.Reviews = reviews.get();
    return TProgressStatistics(input);
}

std::vector<TReviewEntry> TProgressReader::Reviews(std::span<const TCardKey> keys,
                                                   std::int64_t from) const
{
    return ReadReviews(keys, from, std::nullopt);
}

std::vector<TReviewEntry> TProgressReader::ReadReviews(std::span<const TCardKey> keys,
                                                       std::int64_t from,
                                                       std::optional<bool> reversed) const
{
    CheckExists();
    const std::vector<TCardKey> sorted = Sorted(keys);
    std::vector<TReviewEntry> reviews;
    try
    {
        const auto database = Connect(FRecord.GetFileName());
        // The direction, when given, is asked of SQLite: half the rows never reach us.
        TSqliteStatement rows(database->Handle(),
                              reversed ? "SELECT id, key, reversed, grade, elapsed_days, duration, "
                                         "stability, difficulty, due FROM review "
                                         "WHERE id >= ? AND reversed = ? ORDER BY id"
                                       : "SELECT id, key, reversed, grade, elapsed_days, duration, "
                                         "stability, difficulty, due FROM review "
                                         "WHERE id >= ? ORDER BY id");
        rows.Bind(1, from);
        if (reversed)
            rows.Bind(2, std::int64_t(*reversed ? 1 : 0));
        while (rows.Step())
        {
            const auto blob = rows.Blob(1);
            const TCardKey key = KeyOf(blob);
            if (blob.size() != key.size() || !std::binary_search(sorted.begin(), sorted.end(), key))
                continue;
            reviews.push_back({rows.Integer(0), key, rows.Integer(2) != 0,
                               static_cast<int>(rows.Integer(3)), static_cast<int>(rows.Integer(4)),
                               rows.Integer(5), rows.Real(6), rows.Real(7), rows.Integer(8)});
        }
    }
    catch (const ESqliteError& error)
    {
        Fail(error.what());
    }
    return reviews;
}

int TProgressReader::Forget(std::span<const TCardKey> keys) const
{
    CheckExists();
    int removed = 0;
    try
    {
        const auto database = Connect(FRecord.GetFileName());
        TSqliteTransaction transaction(*database);
        TSqliteStatement remove(database->Handle(), "DELETE FROM card WHERE key = ?");
        for (const TCardKey& key : Sorted(keys))
        {
            remove.Bind(1, std::span<const unsigned char>(key));
            remove.Step();
            removed += sqlite3_changes(database->Handle());
            remove.Reset();
        }
        transaction.Commit();
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(TProgressRecord::FaultMessage(
            "The program could not forget the progress.", FRecord.GetFileName(), error.Message()));
    }
    return removed;
}
