// Importing a CSV of a million rows: the whole import (read, parse, deck text, safe write) and
// its peak memory over the source's size.
#include "App_ImportDeckWriter.h"
#include "App_Importer.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// In a child process, so that memory freed by earlier runs is not reused: the peak resident
// memory of the import over the source's size.
void BM_ImportCsvPeakMemory(benchmark::State& state)
{
    const std::string& source = CsvFile(state.range(0));
    const double sourceKilobytes = double(std::filesystem::file_size(source)) / 1024;
    double peak[1] = {0};
    for (auto _ : state)
    {
        const bool read =
            MeasureInChild(peak,
                           [&](double(&measured)[1])
                           {
                               const long before = StatusKilobytes("VmRSS:");
                               Import(source);
                               measured[0] =
                                   double(StatusKilobytes("VmHWM:") - before) / sourceKilobytes;
                           });
        if (!read)
            state.SkipWithError("no figure from the child");
    }
    std::filesystem::remove(source + ".txt");
    state.counters["peak_x_source"] = peak[0];
}
} // namespace

BENCHMARK(BM_ImportCsv)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsvPeakMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
