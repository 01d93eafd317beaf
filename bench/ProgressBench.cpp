// The learner's record on a deck of a million cards: opening it with and without a record of
// every card, until its counts are made, F2 with and without Due Cards Only, leaving a card
// (grade, schedule, commit), and the bytes the database takes a card and a review.
#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_DeckProgress.h"
#include "App_Exams.h"
#include "App_ProgressRecord.h"
#include "FullRecord.h"
#include "RecordTimings.h"
#include "Tovi_sqlite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int Cards = 1000000;
constexpr std::int64_t Noon = 1773144000000; // 2026-03-10 12:00 UTC
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = []
    {
        auto path = std::filesystem::temp_directory_path() / "orvanta-progress-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string DeckFile()
{
    static const std::string fileName = []
    {
        const std::string name = (Folder() / "Million.txt").string();
        std::ofstream out(name, std::ios::binary);
        out << "[About]\r\nTitle=Million\r\n";
        for (int i = 0; i < Cards; ++i)
            out << "[Card]\r\nQuestion.Text=Question " << i << "\r\nAnswer.Text=Answer " << i
                << "\r\n";
        return name;
    }();
    return fileName;
}

// A record holding every card of the deck, a tenth of them due today.
std::string FullRecord()
{
    static const std::string fileName = []
    {
        const std::string name = (Folder() / "Full.db").string();
        WriteFullRecord(DeckFile(), name, Noon);
        return name;
    }();
    return fileName;
}

// The ratio of the first two is the cost of the record at opening.
void BM_OpenMillionCardDeckWithoutRecord(benchmark::State& state)
{
    TimeOpening(state, DeckFile(), std::string(), Noon, false);
}
BENCHMARK(BM_OpenMillionCardDeckWithoutRecord)->Unit(benchmark::kMillisecond);

void BM_OpenMillionCardDeckWithFullRecord(benchmark::State& state)
{
    TimeOpening(state, DeckFile(), FullRecord(), Noon, false);
}
BENCHMARK(BM_OpenMillionCardDeckWithFullRecord)->Unit(benchmark::kMillisecond);

// Until the due and new counts are there to show.
void BM_OpenMillionCardDeckUntilCounted(benchmark::State& state)
{
    TimeOpening(state, DeckFile(), FullRecord(), Noon, true);
}
BENCHMARK(BM_OpenMillionCardDeckUntilCounted)->Unit(benchmark::kMillisecond);

// F2 with Due Cards Only.
void BM_StartDueOnlyOnMillionCards(benchmark::State& state)
{
    TimeDueOnly(state, DeckFile(), FullRecord(), Noon, false);
}
BENCHMARK(BM_StartDueOnlyOnMillionCards)->Unit(benchmark::kMillisecond);

// The same when another copy of the program has written to the record since it was read.
void BM_StartDueOnlyAfterAnotherCopyWrote(benchmark::State& state)
{
    TimeDueOnly(state, DeckFile(), FullRecord(), Noon, true);
}
BENCHMARK(BM_StartDueOnlyAfterAnotherCopyWrote)->Unit(benchmark::kMillisecond);

// F2 without Due Cards Only, the first exam after opening, as the file handler does it, a
// second after the deck opened while the learner read its information; the second exam is the
// figure beside it. Run it alone (--benchmark_filter) for a cold process.
double StartExam(const TNimbaDeck& deck, TDeckProgress& progress)
{
    const auto start = std::chrono::steady_clock::now();
    TExam exam(deck.Cards(), TExamRules::Defaults());
    const auto recorder = progress.Watch(exam, TCardDirection::Forward, 90);
    exam.Start();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_FirstExamAfterOpening(benchmark::State& state)
{
    for (auto _ : state)
    {
        TNimbaDeck deck;
        deck.LoadFromFile(DeckFile());
        TDeckProgress progress(FullRecord(), [] { return Noon; });
        progress.SetDeck(&deck);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["first_ms"] = StartExam(deck, progress);
        state.counters["second_ms"] = StartExam(deck, progress);
        progress.SetDeck(nullptr);
    }
}
BENCHMARK(BM_FirstExamAfterOpening)->Iterations(1)->Unit(benchmark::kMillisecond);

// Leaving a card: read, schedule, write the card and the review, commit. Median and 99th
// percentile over the run, in milliseconds.
void BM_LeaveACard(benchmark::State& state)
{
    const std::string name = (Folder() / "Leave.db").string();
    std::filesystem::remove(name);
    TProgressRecord record(name);
    const TFsrs fsrs;
    std::mt19937 random(1);
    std::vector<double> times;
    std::int64_t now = Noon;
    for (auto _ : state)
    {
        TCardKey key{};
        for (auto& byte : key)
            byte = static_cast<unsigned char>(random());
        const auto start = std::chrono::steady_clock::now();
        record.Review(key, TCardDirection::Forward, TGrade::Good, now += 1000, 2500,
                      "/decks/Million.txt", fsrs);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
}
BENCHMARK(BM_LeaveACard)->Iterations(2000);

// Bytes on disk a card and a review take, the review without its deck path.
void BM_BytesPerCardAndReview(benchmark::State& state)
{
    const std::string name = (Folder() / "Size.db").string();
    constexpr int Rows = 200000;
    for (auto _ : state)
    {
        std::filesystem::remove(name);
        TProgressRecord{name};
        TSqliteDatabase database(name);
        database.Execute("BEGIN");
        std::mt19937 random(1);
        TSqliteStatement card(database.Handle(),
                              "INSERT INTO card VALUES (?, 0, 12.345678, 5.4321, ?, ?, 4, 1)");
        TSqliteStatement review(database.Handle(),
                                "INSERT INTO review VALUES (?, ?, 0, 3, 4, 2500, 12.345678, "
                                "5.4321, ?, x'')");
        for (int i = 0; i < Rows; ++i)
        {
            TCardKey key{};
            for (auto& byte : key)
                byte = static_cast<unsigned char>(random());
            card.Bind(1, key).Bind(2, Noon + i).Bind(3, Noon + 40 * Day).Step();
            card.Reset();
            review.Bind(1, Noon + i).Bind(2, key).Bind(3, Noon + 40 * Day).Step();
            review.Reset();
        }
        database.Execute("COMMIT");
        const auto pages = [&database](const char* table)
        {
            const std::string sql =
                std::string("SELECT SUM(pgsize) FROM dbstat WHERE name = '") + table + "'";
            return static_cast<double>(database.QueryInteger(sql.c_str()));
        };
        state.counters["bytes_per_card"] = pages("card") / Rows;
        state.counters["bytes_per_review"] = pages("review") / Rows;
    }
}
BENCHMARK(BM_BytesPerCardAndReview)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
