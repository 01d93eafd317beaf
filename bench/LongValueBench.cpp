// One card whose question is a single line of 100 MB, against an ordinary card: opening the
// deck, starting the exam (F2, which shows the question) and showing the answer, in a real
// message area under the offscreen platform. The counter peak_MB is how far the process's
// peak memory rose above what it held before the step.
#include "App_FileHandler.h"
#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "App_Views.h"
#include "ProcessMemory.h"
#include "TempFolder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{
void StartApplication()
{
    static int argc = 1;
    static char name[] = "orvanta_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
}

// Resets the peak that VmHWM reports to what the process holds now.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytesAboveNow(long before)
{
    return static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024.0;
}

// The main window's parts that the file handler writes to.
class TScreen
{
public:
    explicit TScreen(const TTempFolder& folder) : Handler(&View, folder.File("History.ini"))
    {
        TExamRules rules = Handler.GetExamRules();
        rules.Shuffle = false;
        Handler.SetExamRules(rules);
    }

    QWidget Window;
    QPlainTextEdit* Area = new QPlainTextEdit(&Window);
    TSimpleStatusBar* Status = new TSimpleStatusBar(&Window);
    TMediaView* Media = new TMediaView(&Window);
    TMainView View{&Window, Area, Media, Status};
    TFileHandler Handler;
};

std::string WriteDeck(const TTempFolder& folder, std::size_t valueSize)
{
    return folder.Write("Long.txt", "[About]\r\nTitle=Long\r\n[Card]\r\nQuestion.Text=" +
                                        std::string(valueSize, 'x') + "\r\nAnswer.Text=A\r\n");
}

enum TStep
{
    Open,
    Start,
    Answer
};

// Runs the step over and over, each time from the state before it.
void BM_LongValue(benchmark::State& state)
{
    StartApplication();
    const auto step = static_cast<TStep>(state.range(0));
    TTempFolder folder;
    const std::string deck = WriteDeck(folder, static_cast<std::size_t>(state.range(1)));
    TScreen screen(folder);
    screen.Handler.OpenFile(deck);
    double peak = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (screen.Handler.IsExamRunning())
            screen.Handler.StopExam();
        if (step == Answer)
            screen.Handler.StartExam();
        const long before = StatusKilobytes("VmRSS:");
        ResetPeakMemory();
        state.ResumeTiming();
        if (step == Open)
            screen.Handler.OpenFile(deck);
        else if (step == Start)
            screen.Handler.StartExam();
        else
            screen.Handler.Proceed();
        QApplication::processEvents();
        state.PauseTiming();
        peak = std::max(peak, PeakMegabytesAboveNow(before));
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}

void Cases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"step", "bytes"});
    for (const int step : {Open, Start, Answer})
        for (const long bytes : {16L, 100L << 20})
            benchmark->Args({step, bytes});
}

BENCHMARK(BM_LongValue)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
