// Importing a CSV of a million rows: the whole import (read, parse, deck text, safe write) and
// its peak memory over the source's size.
#include "App_ImportDeckWriter.h"
#include "App_Importer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Three columns of ordinary lengths, with a quoted value now and then.
const std::string& CsvFile(long rows)
{
    static std::string name;
    name = (std::filesystem::temp_directory_path() /
            ("orvanta-import-bench-" + std::to_string(rows) + ".csv"))
               .string();
    if (!std::filesystem::exists(name))
    {
        std::ofstream stream(name, std::ios::binary);
        stream << "Question,Answer,Hint\r\n";
        for (long row = 0; row < rows; ++row)
            stream << "What is the capital of country " << row << "?,"
                   << (row % 10 == 0 ? "\"Capital, " : "\"Capital ") << row
                   << "\",Starts with C\r\n";
    }
    return name;
}

void Import(const std::string& source)
{
    const TImportTable table = TImporter::Read(source);
    TImportDeckWriter(table, source + ".txt").Save();
}

void BM_ImportCsv(benchmark::State& state)
{
    const std::string& source = CsvFile(state.range(0));
    for (auto _ : state)
        Import(source);
    std::filesystem::remove(source + ".txt");
}

long ResidentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// In a child process, so that memory freed by earlier runs is not reused: the peak resident
// memory of the import over the source's size.
void BM_ImportCsvPeakMemory(benchmark::State& state)
{
    const std::string& source = CsvFile(state.range(0));
    const double sourceKilobytes = double(std::filesystem::file_size(source)) / 1024;
    double peak = 0;
    for (auto _ : state)
    {
        int channel[2];
        if (::pipe(channel) != 0)
            state.SkipWithError("no pipe");
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::malloc_trim(0);
            const long before = ResidentKilobytes();
            Import(source);
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            const double measured = double(usage.ru_maxrss - before) / sourceKilobytes;
            ::_exit(::write(channel[1], &measured, sizeof measured) > 0 ? 0 : 1);
        }
        ::close(channel[1]);
        if (::read(channel[0], &peak, sizeof peak) != sizeof peak)
            state.SkipWithError("no figure from the child");
        ::close(channel[0]);
        ::waitpid(child, nullptr, 0);
    }
    std::filesystem::remove(source + ".txt");
    state.counters["peak_x_source"] = peak;
}
} // namespace

BENCHMARK(BM_ImportCsv)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsvPeakMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
