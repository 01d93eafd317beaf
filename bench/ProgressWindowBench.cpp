// Opening the Progress window: the figures of one direction from a generated record of
// 100,000 cards and 1,000,000 reviews (target: under 300 ms), and of 1,000,000 cards and
// 10,000,000 reviews (under 2 s; the window shows its progress after half a second).
#include "App_Fsrs.h"
#include "App_ProgressReader.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr std::int64_t Day = 86400000;
constexpr std::int64_t Now = 1780000000000; // June 2026

// A record of the cards' states and reviews spread over the last year; a few cards of the
// deck have no record.
class TGeneratedRecord
{
public:
    TGeneratedRecord(int cards, int reviews)
        : FName((std::filesystem::temp_directory_path() /
                 ("orvanta-bench-" + std::to_string(cards) + "-Progress.db"))
                    .string())
    {
        std::mt19937_64 random(cards);
        for (int index = 0; index < cards; ++index)
        {
            TCardKey key;
            for (auto& byte : key)
                byte = static_cast<unsigned char>(random());
            FKeys.push_back(key);
        }
        std::filesystem::remove(FName);
        {
            TProgressRecord create(FName); // the schema as the program makes it
        }
        TSqliteDatabase database(FName);
        TSqliteTransaction transaction(database);
        Fill(database, random, reviews);
        transaction.Commit();
    }
    ~TGeneratedRecord()
    {
        std::error_code error;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(FName + suffix, error);
    }
    const std::string& Name() const { return FName; }
    const std::vector<TCardKey>& Keys() const { return FKeys; }

private:
    void Fill(TSqliteDatabase& database, std::mt19937_64& random, int reviews)
    {
        TSqliteStatement card(database.Handle(),
                              "INSERT INTO card VALUES (?, 0, ?, ?, ?, ?, ?, ?)");
        for (std::size_t index = 0; index < FKeys.size(); ++index)
        {
            if (index % 10 == 9)
                continue; // new
            const std::int64_t last = Now - static_cast<std::int64_t>(random() % 365) * Day;
            card.Bind(1, std::span<const unsigned char>(FKeys[index]))
                .Bind(2, 0.5 + static_cast<double>(random() % 4000) / 10)
                .Bind(3, 1 + static_cast<double>(random() % 90) / 10)
                .Bind(4, last)
                .Bind(5, last + static_cast<std::int64_t>(1 + random() % 60) * Day)
                .Bind(6, std::int64_t(3))
                .Bind(7, static_cast<std::int64_t>(random() % 3));
            card.Step();
            card.Reset();
        }
        TSqliteStatement review(database.Handle(),
                                "INSERT INTO review VALUES (?, ?, 0, ?, ?, 4000, 5, 5, ?, 'deck')");
        for (int index = 0; index < reviews; ++index)
        {
            // Ascending ids, about one review every 30 seconds over the last year or so.
            const std::int64_t id =
                Now - 365 * Day + static_cast<std::int64_t>(index) * (365 * Day / reviews);
            review.Bind(1, id)
                .Bind(2, std::span<const unsigned char>(FKeys[random() % FKeys.size()]))
                .Bind(3, static_cast<std::int64_t>(1 + random() % 3))
                .Bind(4, static_cast<std::int64_t>(random() % 30))
                .Bind(5, id + 5 * Day);
            review.Step();
            review.Reset();
        }
    }

    std::string FName;
    std::vector<TCardKey> FKeys;
};

void BM_ProgressFigures(benchmark::State& state)
{
    const TGeneratedRecord generated(static_cast<int>(state.range(0)),
                                     static_cast<int>(state.range(1)));
    const TProgressRecord record(generated.Name());
    const TFsrs fsrs;
    for (auto _ : state)
    {
        const TProgressStatistics figures = TProgressReader(record).Statistics(
            generated.Keys(), TCardDirection::Forward, Now, fsrs);
        benchmark::DoNotOptimize(figures.Counts().Cards);
    }
}
// The figures alone, from rows in memory: what the record's queries leave to the window.
void BM_ProgressFiguresFromRows(benchmark::State& state)
{
    const TGeneratedRecord generated(static_cast<int>(state.range(0)), 0);
    TProgressInput input;
    input.DeckKeys = generated.Keys();
    std::mt19937_64 random(1);
    for (const TCardKey& key : input.DeckKeys)
        input.States.push_back(TCardStateRow{
            key, TCardDirection::Forward, 1 + static_cast<double>(random() % 4000) / 10, 5,
            Now - Day, Now + static_cast<std::int64_t>(random() % 60) * Day, 3, 1});
    input.Now = Now;
    const TFsrs fsrs;
    input.Recall = [&fsrs](const TCardStateRow& row, double elapsedDays) {
        return fsrs.Recall({row.Stability, row.Difficulty}, elapsedDays);
    };
    for (auto _ : state)
    {
        const TProgressStatistics figures(input);
        benchmark::DoNotOptimize(figures.Counts().Cards);
    }
}
BENCHMARK(BM_ProgressFiguresFromRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_ProgressFigures)
    ->Args({100000, 1000000})
    ->Args({1000000, 10000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace
