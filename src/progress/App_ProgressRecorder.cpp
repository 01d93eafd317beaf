#include "App_ProgressRecorder.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
std::string Format(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// "4:05" or "1:02:03".
std::string Clock(std::int64_t milliseconds)
{
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    if (seconds >= 3600)
        return Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
    return Format("%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
}

int DaysFrom(std::int64_t now, std::int64_t due)
{
    return TProgressRecord::DayNumber(due) - TProgressRecord::DayNumber(now);
}
} // namespace

TProgressRecorder::TProgressRecorder(std::shared_ptr<TReviewQueue> queue, TPendingKeys keys,
                                     std::string deckFileName, bool reversed, TFsrs fsrs,
                                     TWallClock clock)
    : FQueue(std::move(queue)), FKeys(std::move(keys)), FDeckFileName(std::move(deckFileName)),
      FReversed(reversed), FFsrs(fsrs), FClock(std::move(clock)), FStartedAt(FClock())
{
}

void TProgressRecorder::Watch(TExam& exam)
{
    exam.Subscribe(*this);
}

void TProgressRecorder::CardLeft(const TExam&, const TExamCard& card)
{
    TLeft left{card.DeckIndex, card.Outcome.Grade, std::nullopt};
    if (left.Grade != TExamGrade::None && FQueue)
        left.Review = FQueue->Add({(*FKeys.get())[static_cast<std::size_t>(card.DeckIndex)],
                                   FReversed, static_cast<TGrade>(left.Grade), FClock(),
                                   card.Outcome.Duration(), FDeckFileName, FFsrs});
    FLeft.push_back(std::move(left));
}

// The exam returns to the card it left last, so the last one left is the one to take back.
void TProgressRecorder::CardReturned(const TExam&, const TExamCard&)
{
    if (FLeft.empty())
        return;
    const TLeft left = std::move(FLeft.back());
    FLeft.pop_back();
    if (left.Review && FQueue)
        FQueue->TakeBack(*left.Review);
}

TExamResult TProgressRecorder::Result() const
{
    TExamResult result;
    result.Time = FClock() - FStartedAt;
    std::map<int, const TLeft*> first;
    std::map<int, std::int64_t> due;
    for (const TLeft& left : FLeft)
    {
        if (left.Grade == TExamGrade::None)
            continue;
        first.try_emplace(left.DeckIndex, &left);
        if (const auto recorded = left.Review ? FQueue->Recorded(*left.Review) : std::nullopt)
            due[left.DeckIndex] = recorded->After.Due;
        if (left.Grade == TExamGrade::Again &&
            std::find(result.RetriedCards.begin(), result.RetriedCards.end(), left.DeckIndex) ==
                result.RetriedCards.end())
            result.RetriedCards.push_back(left.DeckIndex);
    }
    result.Answered = static_cast<int>(first.size());
    for (const auto& [index, left] : first)
    {
        result.KnownAtOnce += left->Grade == TExamGrade::Good ? 1 : 0;
        result.WithHint += left->Grade == TExamGrade::Hard ? 1 : 0;
        result.Retried += left->Grade == TExamGrade::Again ? 1 : 0;
    }
    for (const auto& [index, time] : due)
        result.Due.push_back(time);
    return result;
}

bool TProgressRecorder::HasReviews() const
{
    return std::any_of(FLeft.begin(), FLeft.end(),
                       [](const TLeft& left) { return left.Grade != TExamGrade::None; });
}

std::vector<std::string> ExamResultLines(const TExamResult& result, std::int64_t now)
{
    std::vector<std::string> lines = {
        Format("%d cards answered: %d known at once, %d retried, %d with a hint.", result.Answered,
               result.KnownAtOnce, result.Retried, result.WithHint),
        "Time taken: " + Clock(result.Time) + "."};
    if (result.Due.empty())
        return lines;
    int tomorrow = 0;
    int week = 0;
    for (const std::int64_t due : result.Due)
    {
        tomorrow += DaysFrom(now, due) <= 1 ? 1 : 0;
        week += DaysFrom(now, due) <= 7 ? 1 : 0;
    }
    if (week > 0)
        lines.push_back(Format("Next: %d cards tomorrow, %d within a week.", tomorrow, week));
    else
        lines.push_back(
            "Next: " + DueText(*std::min_element(result.Due.begin(), result.Due.end()), now) + ".");
    return lines;
}

std::string ProgressCountsLine(const TProgressCounts& counts)
{
    return Format("%d cards due today, %d new.", counts.Due, counts.New);
}

std::string DueText(std::int64_t due, std::int64_t now)
{
    const int days = DaysFrom(now, due);
    if (days <= 0)
        return "today";
    if (days == 1)
        return "tomorrow";
    return Format("in %d days", days);
}
