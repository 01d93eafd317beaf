// Opening a deck of a million cards with a record of years of reviews, about 10 GB, until its
// counts are made, and F2 with Due Cards Only on it, beside the same on a record that holds
// only the cards' states: the figures a record of that size must keep. Each figure is also
// taken cold, with the record's pages dropped from the system's cache first.
// Usage: orvanta_bench_large_record DECK FOLDER [DAYS] [benchmark options]
// Both records are written in FOLDER, which the caller removes: bench/large-record.sh does. Records
// found there from before are timed again.
#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_ProgressRecord.h"
#include "FullRecord.h"
#include "HistoryRecord.h"
#include "RecordTimings.h"
#include "Tovi_sqlite.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr std::int64_t Noon = 1773144000000; // 2026-03-10 12:00 UTC
constexpr int DefaultDays = 2300; // about six years and a third: some 10 GB for a million cards

// Drops the file's pages from the system's cache, as after a restart; no privileges needed.
void Evict(const std::string& fileName)
{
    const int file = open(fileName.c_str(), O_RDONLY);
    if (file < 0)
        return;
    posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    close(file);
}

// Prints the runs as usual, and at the end each figure's median time on the large record beside
// the one on the small record, named alike but for the last part.
class TSideBySide : public benchmark::ConsoleReporter
{
public:
    TSideBySide() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string& name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            FTimes[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %16s %16s %8s\n", "median wall time, ms", "1M-card target",
                    "10 GB record", "ratio");
        for (const auto& [figure, times] : FTimes)
        {
            const double target = times.count("Target") ? times.at("Target") : 0;
            const double large = times.count("Large") ? times.at("Large") : 0;
            std::printf("%-36s %16.1f %16.1f %8.2f\n", figure.c_str(), target, large,
                        target > 0 ? large / target : 0);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> FTimes;
};

void Register(const std::string& deck, const std::string& record, const std::string& which)
{
    using TTime = std::function<void(benchmark::State&)>;
    const std::pair<const char*, TTime> figures[] = {
        {"OpenWithRecord",
         [=](benchmark::State& state) { TimeOpening(state, deck, record, Noon, false); }},
        {"OpenUntilCounted",
         [=](benchmark::State& state) { TimeOpening(state, deck, record, Noon, true); }},
        {"OpenUntilCountedCold", [=](benchmark::State& state)
         { TimeOpening(state, deck, record, Noon, true, [&] { Evict(record); }); }},
        {"LookForAliasesToCarry",
         [=](benchmark::State& state) { TimeLookingForAliasesToCarry(state, deck, record); }},
        {"StartDueOnly",
         [=](benchmark::State& state) { TimeDueOnly(state, deck, record, Noon, false); }},
        {"StartDueOnlyAfterAnotherCopyWrote",
         [=](benchmark::State& state) { TimeDueOnly(state, deck, record, Noon, true); }}};
    for (const auto& [figure, time] : figures)
        benchmark::RegisterBenchmark((figure + ("/" + which)).c_str(), time)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->DisplayAggregatesOnly();
}

double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first opening by this version of a record made before it makes, in the background, the
// index of the reviews by key that carrying the edits' aliases over takes, then carries them
// over; without the index each alias walked the whole review table, as the first figure shows.
void ResolveOnce(const std::string& deckFileName, const std::string& record)
{
    TSqliteDatabase database(record);
    const double scan =
        SecondsOf([&] { database.Execute("UPDATE review SET key = key WHERE key = x'00'"); });
    const auto aliases = database.QueryInteger("SELECT COUNT(*) FROM alias");
    const double index = SecondsOf([&] { TProgressRecord::MakeReviewIndex(database, record); });
    TNimbaDeck deck;
    deck.LoadFromFile(deckFileName);
    const auto keys = DeckCardKeys(deck);
    const double first = SecondsOf([&] { TProgressRecord(record).ResolveAliases(keys); });
    std::printf("%lld aliases; one carried over through the whole review table: %.1f s; the "
                "index made in the background: %.0f s; the first carrying over of all with it: "
                "%.2f s; %.3f GB with it.\n",
                static_cast<long long>(aliases), scan, index, first,
                static_cast<double>(std::filesystem::file_size(record)) / 1e9);
}

void Write(const std::string& deck, const std::string& target, const std::string& large, int days)
{
    WriteFullRecord(deck, target, Noon);
    std::int64_t reviews = 0;
    const double seconds =
        SecondsOf([&] { reviews = WriteHistoryRecord(deck, large, Noon, days); });
    std::printf("The large record: %lld reviews over %d days, %.3f GB, written in %.0f s.\n",
                static_cast<long long>(reviews), days,
                static_cast<double>(std::filesystem::file_size(large)) / 1e9, seconds);
    ResolveOnce(deck, large);
}

// Records written in the folder before are timed again, not written anew.
void Run(const std::string& deck, const std::filesystem::path& folder, int days)
{
    const std::string target = (folder / "Full.db").string();
    const std::string large = (folder / "Progress.db").string();
    if (!std::filesystem::exists(target) || !std::filesystem::exists(large))
        Write(deck, target, large, days);
    Register(deck, target, "Target");
    Register(deck, large, "Large");
    TSideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "Usage: orvanta_bench_large_record DECK FOLDER [DAYS]\n");
        return 2;
    }
    try
    {
        const int days = argc == 4 ? std::stoi(argv[3]) : DefaultDays;
        if (days < 1)
        {
            std::fprintf(stderr, "The history must last a day or more.\n");
            return 2;
        }
        Run(argv[1], argv[2], days);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
