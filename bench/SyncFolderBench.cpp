// Merging a sync folder that holds another machine's log of 100,000 reviews (20,000 cards, five
// reviews each) into an empty record: read, checked, added and every card replayed.
#include "App_ProgressRecord.h"
#include "App_SyncFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int Cards = 20000;
constexpr int ReviewsPerCard = 5;
constexpr std::int64_t Noon = 1773144000000; // 2026-03-10 12:00 UTC
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

std::filesystem::path SyncFolder()
{
    // The lambda runs once per process, when this static is first initialised; every later call,
    // and every benchmark iteration, reuses the same folder and log. Removing the folder first
    // means each process writes its log from scratch.
    static const std::filesystem::path folder = []
    {
        auto path = std::filesystem::temp_directory_path() / "orvanta-sync-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "sync");
        // The single log file is named by 32 'a' characters followed by the sync folder's
        // extension.
        std::ofstream out(path / "sync" / (std::string(32, 'a') + TSyncFolder::Extension),
                          std::ios::binary);
        out << TSyncLog::Header();
        // All cards' first reviews are written, then all second reviews, and so on. Card offsets
        // stay below 20,000 ms, far under the three days between rounds, so times rise through the
        // file: card 5's second review is at Noon + 3 * Day + 5.
        for (int review = 0; review < ReviewsPerCard; ++review)
            for (int card = 0; card < Cards; ++card)
            {
                TSyncEntry entry;
                // The card number fills the first two key bytes, high byte first; 20,000 is below
                // 65,536, so every card's key differs.
                entry.Key[0] = static_cast<unsigned char>(card >> 8);
                entry.Key[1] = static_cast<unsigned char>(card);
                entry.Time = Noon + review * 3 * Day + card;
                // Each card's third review is Again and the other four are Good.
                entry.Grade = review == 2 ? TGrade::Again : TGrade::Good;
                entry.Duration = 4000;
                out << TSyncLog::Encode(entry);
            }
        return path;
    }();
    return folder;
}

void BM_MergeForeignReviews(benchmark::State& state)
{
    const std::filesystem::path folder = SyncFolder();
    const std::string record = (folder / "Progress.db").string();
    for (auto _ : state)
    {
        // Deleting the record and its -wal and -shm files untimed makes every timed merge start
        // from an empty record.
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(record + suffix);
        auto keep = std::make_unique<TProgressRecord>(record);
        TSyncFolder sync(record, (folder / "sync").string());
        state.ResumeTiming();
        benchmark::DoNotOptimize(sync.Merge());
    }
    state.counters["reviews"] = Cards * ReviewsPerCard;
}
BENCHMARK(BM_MergeForeignReviews)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
