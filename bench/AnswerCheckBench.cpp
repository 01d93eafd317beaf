// Checking a typed answer and drawing four choices, where the learner waits after Enter or
// before the buttons: an ordinary word, a 100,000-character answer nearly typed, typed wrong
// throughout (the bounded diff), and a draw from a deck of a million answers.
#include "App_AnswerCheck.h"
#include "App_AnswerChoices.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
const TAnswerOptions Lenient{true, true, true};

void BM_CheckWord(benchmark::State& state)
{
    const TAnswerCheck check(Lenient);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            check.Check("Cafe creme", QString::fromUtf8("caf\u00e9 cr\u00e8me")));
}
BENCHMARK(BM_CheckWord);

void BM_CheckLongNearlyRight(benchmark::State& state)
{
    const QString answer = QString(100'000, u'a');
    QString typed = answer;
    typed[50'000] = u'b';
    const TAnswerCheck check(Lenient);
    for (auto _ : state)
        benchmark::DoNotOptimize(check.Check(typed, answer));
}
BENCHMARK(BM_CheckLongNearlyRight)->Unit(benchmark::kMillisecond);

void BM_CheckLongAllWrong(benchmark::State& state)
{
    const QString answer = QString(100'000, u'a');
    const QString typed = QString(100'000, u'b');
    const TAnswerCheck check(Lenient);
    for (auto _ : state)
        benchmark::DoNotOptimize(check.Check(typed, answer));
}
BENCHMARK(BM_CheckLongAllWrong)->Unit(benchmark::kMillisecond);

void BM_DrawFromAMillionAnswers(benchmark::State& state)
{
    std::vector<QString> answers;
    for (int index = 0; index < 1'000'000; ++index)
        answers.push_back(QString("answer %1").arg(index));
    const TAnswerChoices choices(answers, Lenient);
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(choices.Draw("answer 7", ++seed));
}
BENCHMARK(BM_DrawFromAMillionAnswers)->Unit(benchmark::kMillisecond);
} // namespace
