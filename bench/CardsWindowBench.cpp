// The Cards window on a million cards, under the offscreen platform: opening it (the window
// shown with its first rows painted) and one keystroke of the search (the filter applied and
// the rows painted again), each search a letter longer than the one before, as typed. The
// argument 1 turns Qt's accessibility on, so that every change also goes through the
// table's accessible interface (with no screen reader behind it here: bench/user-path.sh
// measures the whole program with one).
#include "App_Cards.h"
#include "App_CardsWindow.h"
#include "App_Data.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
void StartApplication(const benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "orvanta_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    QAccessible::setActive(state.range(0) != 0);
}

const TNimbaDeck& MillionCards()
{
    static const std::unique_ptr<TNimbaDeck> deck = []
    {
        std::string text = "[About]\r\nTitle=Million\r\n";
        for (int n = 0; n < 1000000; ++n)
            text += "[Card]\r\nQuestion.Text=Question number " + std::to_string(n) +
                    " about caf\xC3\xA9s\r\nAnswer.Text=Answer " + std::to_string(n * 7) +
                    "\r\nHint=hint " + std::to_string(n % 1000) + "\r\n";
        TNimbaEntries entries;
        entries.SetText(text);
        auto loaded = std::make_unique<TNimbaDeck>();
        loaded->LoadFromEntries(entries);
        return loaded;
    }();
    return *deck;
}

TCardFigures Figures(int position)
{
    TCardFigures figures;
    figures.HasRecord = position % 3 == 0;
    figures.Due = 1780000000000LL + position;
    figures.Stability = position % 97;
    figures.Reviews = position % 11;
    return figures;
}

void Paint(QWidget& window)
{
    window.repaint();
    QApplication::processEvents();
}

void BM_CardsWindowOpen(benchmark::State& state)
{
    StartApplication(state);
    const TNimbaDeck& deck = MillionCards();
    for (auto _ : state)
    {
        TAppCardsWindow window(deck.Cards(), Figures);
        window.show();
        Paint(window);
        state.PauseTiming();
        window.Model().SetFilter("x"); // the folded copy is ready before the window goes
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CardsWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

void BM_CardsWindowKeystroke(benchmark::State& state)
{
    StartApplication(state);
    const TNimbaDeck& deck = MillionCards();
    TAppCardsWindow window(deck.Cards(), Figures);
    window.show();
    Paint(window);
    const QString typed = "Caf\xC3\xA9s"; // each keystroke narrows: c, ca, caf, ...
    window.SearchBox().setText("q");      // waits for the folded copy once, outside the figures
    int length = 0;
    for (auto _ : state)
    {
        length = length % int(typed.size()) + 1;
        window.SearchBox().setText(typed.left(length));
        Paint(window);
    }
    state.counters["rows"] = window.Model().rowCount();
}
BENCHMARK(BM_CardsWindowKeystroke)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
} // namespace
