#include "App_Cards.h"
#include "App_Data.h"
#include "ProcessMemory.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// A deck of that many cards in the shape users write: an About section, then cards with
// question and answer texts, and every few cards a hint, a note or a file.
std::string MakeDeck(int cards)
{
    std::string text = "; Generated deck\r\n[About]\r\nTitle=Benchmark deck\r\n"
                       "Description=Generated cards for measuring the loader\r\n\r\n";
    text.reserve(static_cast<std::size_t>(cards) * 128);
    for (int i = 0; i < cards; ++i)
    {
        const std::string n = std::to_string(i);
        text.append("[Card]\r\nQuestion.Text=What is the capital of country number ")
            .append(n)
            .append("?\r\nAnswer.Text=City ")
            .append(n)
            .append("\r\n");
        if (i % 3 == 0)
            text.append("Hint=It starts with C\r\n");
        if (i % 5 == 0)
            text.append("Note=Seen in lesson ").append(std::to_string(i / 5)).append("\r\n");
        if (i % 7 == 0)
            text.append("Question.File=maps/country").append(n).append(".png\r\n");
        text.append("\r\n");
    }
    return text;
}

long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Bytes per second, and the memory pages touched for the first time per iteration: on this
// kind of virtual machine a fresh page costs about ten microseconds, which dominates the
// first load of a large deck.
void Report(benchmark::State& state, std::size_t bytes, long faultsBefore)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["faults"] = benchmark::Counter(
        static_cast<double>(MinorPageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

// Each deck is made once and shared by the benchmarks.
const std::string& Deck(std::int64_t cards)
{
    static std::map<std::int64_t, std::string> decks;
    std::string& text = decks[cards];
    if (text.empty())
        text = MakeDeck(static_cast<int>(cards));
    return text;
}

// The files the decks are written to, removed when the benchmarks end.
struct TDeckFiles
{
    ~TDeckFiles()
    {
        for (const auto& [cards, name] : Names)
            std::remove(name.c_str());
    }
    std::map<std::int64_t, std::string> Names;
};

// Each deck is also written once to a file of its own.
const std::string& DeckFile(std::int64_t cards)
{
    static TDeckFiles files;
    std::string& name = files.Names[cards];
    if (name.empty())
    {
        name = "/tmp/orvanta-bench-" + std::to_string(::getpid()) + "-" + std::to_string(cards) +
               ".txt";
        std::ofstream(name, std::ios::binary) << Deck(cards);
    }
    return name;
}

// The yardstick: the plainest pass over the same bytes that still looks at every line.
std::size_t CountLines(const std::string& text)
{
    std::size_t lines = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at)))
    {
        ++lines;
        at = static_cast<const char*>(found) + 1;
    }
    return lines;
}

// The processor time of this thread, page faults included: on a machine shared with other
// work, wall time says more about the others than about the code.
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The fastest of a few memchr line counts over the deck, in seconds.
double MemchrSeconds(const std::string& text)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        const double start = CpuSeconds();
        benchmark::DoNotOptimize(CountLines(text));
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

void BM_MemchrLines(benchmark::State& state)
{
    const std::string& text = Deck(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLines(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The whole load as opening a deck does it: file read, parse and model. x_memchr is the time
// of one load over the time of a memchr line count over the same bytes in the same run.
void BM_LoadFile(benchmark::State& state)
{
    const std::string& name = DeckFile(state.range(0));
    const std::string& text = Deck(state.range(0));
    double loading = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        TNimbaDeck deck;
        deck.LoadFromFile(name);
        benchmark::DoNotOptimize(deck.Cards().Count());
        loading += CpuSeconds() - start;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["x_memchr"] =
        loading / static_cast<double>(state.iterations()) / MemchrSeconds(text);
}

// Reopen: the open deck is closed and its file loaded again, as the file handler does it.
// x_open is the time of a reopen over the time of an open without a deck, in the same run.
void BM_ReopenFile(benchmark::State& state)
{
    const std::string& name = DeckFile(state.range(0));
    double opening = 0;
    double reopening = 0;
    for (auto _ : state)
    {
        auto deck = std::make_unique<TNimbaDeck>();
        double start = CpuSeconds();
        deck->LoadFromFile(name);
        opening += CpuSeconds() - start;
        start = CpuSeconds();
        deck.reset();
        deck = std::make_unique<TNimbaDeck>();
        deck->LoadFromFile(name);
        reopening += CpuSeconds() - start;
        benchmark::DoNotOptimize(deck->Cards().Count());
    }
    state.counters["x_open"] = reopening / opening;
}

// In a child process of its own, so that no memory freed by earlier benchmarks is reused:
// the resident memory an open deck adds, and the peak while opening it, each over the
// file's size; and the processor time of that first load, as a user meets it in a program
// just started (load_ms): there the cards' memory is new at any size, while a load repeated
// in one process gets the memory of the last one back at small sizes only.
void BM_OpenDeckMemory(benchmark::State& state)
{
    const std::string& name = DeckFile(state.range(0));
    const double fileKilobytes = static_cast<double>(Deck(state.range(0)).size()) / 1024;
    double figures[3] = {0, 0, 0};
    for (auto _ : state)
    {
        const bool read =
            MeasureInChild(figures,
                           [&](double(&measured)[3])
                           {
                               const long before = StatusKilobytes("VmRSS:");
                               const double start = CpuSeconds();
                               TNimbaDeck deck;
                               deck.LoadFromFile(name);
                               const double loaded = CpuSeconds() - start;
                               measured[0] = (StatusKilobytes("VmRSS:") - before) / fileKilobytes;
                               measured[1] = (StatusKilobytes("VmHWM:") - before) / fileKilobytes;
                               measured[2] = loaded * 1000;
                           });
        if (!read)
            state.SkipWithError("no figures from the child");
    }
    state.counters["rss_x_file"] = figures[0];
    state.counters["peak_x_file"] = figures[1];
    state.counters["load_ms"] = figures[2];
}

void BM_SetText(benchmark::State& state)
{
    const std::string& text = Deck(state.range(0));
    const long faults = MinorPageFaults();
    for (auto _ : state)
    {
        TNimbaEntries entries;
        entries.SetText(text);
        benchmark::DoNotOptimize(entries.Count());
    }
    Report(state, text.size(), faults);
}

void BM_LoadDeck(benchmark::State& state)
{
    const std::string& text = Deck(state.range(0));
    const long faults = MinorPageFaults();
    for (auto _ : state)
    {
        TNimbaEntries entries;
        entries.SetText(text);
        TNimbaDeck deck;
        deck.LoadFromEntries(entries);
        benchmark::DoNotOptimize(deck.Cards().Count());
    }
    Report(state, text.size(), faults);
}

void BM_GetText(benchmark::State& state)
{
    TNimbaEntries entries;
    entries.SetText(Deck(state.range(0)));
    std::size_t size = 0;
    const long faults = MinorPageFaults();
    for (auto _ : state)
    {
        const std::string text = entries.GetText();
        size = text.size();
        benchmark::DoNotOptimize(size);
    }
    Report(state, size, faults);
}
} // namespace

BENCHMARK(BM_MemchrLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenFile)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDeckMemory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetText)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDeck)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetText)->Arg(100000)->Unit(benchmark::kMillisecond);
