/*
 * Turns an exam's card events into reviews on the record's queue, sums them up when asked, and
 * words the lines the learner sees about progress and due times. CardLeft queues a review for each
 * graded card and keeps an entry for every card left, in order; CardReturned finds that card's
 * latest entry, takes its review back through the queue and drops the entry. Result walks the
 * entries still kept and asks the queue for each review's due time, so it counts only the reviews
 * still standing. Day counts go through TProgressRecord::DayNumber and so follow the record's
 * 04:00 day start.
 */
#include "App_ProgressRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

namespace
{
// Text longer than 159 characters is cut short by snprintf, which still ends it with a null.
std::string Format(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// "4:05" or "1:02:03".
std::string Clock(std::int64_t milliseconds)
{
    // A negative time counts as zero; 3723000 ms is 3723 s, an hour or more, so "1:02:03", while
    // 245000 ms gives "4:05".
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
    // A difference of learning days, not of 24-hour spans: from 23:00 today, a due time of 05:00
    // tomorrow is 1 day away.
    return TProgressRecord::DayNumber(due) - TProgressRecord::DayNumber(now);
}
} // namespace

TProgressRecorder::TProgressRecorder(std::shared_ptr<TReviewQueue> queue, TPendingKeys keys,
                                     std::string deckFileName, TCardDirection direction, TFsrs fsrs,
                                     TWallClock clock)
    : FQueue(std::move(queue)), FKeys(std::move(keys)), FDeckFileName(std::move(deckFileName)),
      FDirection(direction), FFsrs(fsrs), FClock(std::move(clock)), FStartedAt(FClock())
{
}

void TProgressRecorder::Watch(TExam& exam)
{
    exam.Subscribe(*this);
}

void TProgressRecorder::CardLeft(const TExam&, const TExamCard& card)
{
    // The key is taken now, so a later SetKeys cannot move this review to another card; an
    // ungraded card gets an entry too, without a review, so that Go Back finds it.
    TLeft left{&card, KeyOf(card.DeckIndex), card.Outcome.Grade, std::nullopt};
    if (left.Grade != TExamGrade::None && FQueue)
        left.Review = FQueue->Add({left.Key, FDirection, static_cast<TGrade>(left.Grade), FClock(),
                                   card.Outcome.Duration(), FDeckFileName, FFsrs});
    FLeft.push_back(std::move(left));
}

// The exam returns to the card it left last; a card deleted from the deck since left the
// exam's history but keeps its review, so the entry taken back is the card's own.
void TProgressRecorder::CardReturned(const TExam&, const TExamCard& card)
{
    // Searched from the newest entry, since the same card may have been left more than once and
    // only its last leaving is taken back.
    const auto left = std::ranges::find(FLeft.rbegin(), FLeft.rend(), &card, &TLeft::Card);
    if (left == FLeft.rend())
        return;
    if (left->Review && FQueue)
        FQueue->TakeBack(*left->Review);
    // std::next(left).base() is the forward iterator at the same entry the reverse iterator points
    // to.
    FLeft.erase(std::next(left).base());
}

TExamResult TProgressRecorder::Result() const
{
    TExamResult result;
    result.Time = FClock() - FStartedAt;
    const std::int64_t now = FClock();
    TRecordTally tally([now](std::int64_t due) { return DueDayFrom(now, due); });
    std::set<const TExamCard*> answered;
    for (const TLeft& left : FLeft)
    {
        if (left.Grade == TExamGrade::None)
            continue;
        const bool again = left.Grade == TExamGrade::Again;
        // True only the first time the card turns up, so only its first grade is counted; later
        // gradings pass 0 but can still mark it as retried.
        const bool first = answered.insert(left.Card).second;
        std::optional<std::int64_t> due;
        // The due time is what the queue holds for that review; none without a ticket or when the
        // queue gives none.
        if (const auto recorded = left.Review ? FQueue->Recorded(*left.Review) : std::nullopt)
            due = recorded->After.Due;
        tally.Add(left.Key, first ? static_cast<int>(left.Grade) : 0, again, due);
        // A card deleted from the deck since is no longer there to retry.
        const int position = left.Card->DeckIndex;
        // Each deck position is listed once, in the order its card was first graded Again.
        if (again && position >= 0 &&
            std::ranges::find(result.RetriedCards, position) == result.RetriedCards.end())
            result.RetriedCards.push_back(position);
    }
    result.CardsAnswered = static_cast<int>(answered.size());
    result.Counts = tally.Counts();
    result.NextDue = tally.FirstDue();
    return result;
}

TCardKey TProgressRecorder::KeyOf(int deckIndex) const
{
    // Without keys, the deck position's bytes fill the start of an otherwise zero key, so each
    // position still has a key of its own.
    if (FKeys.valid())
        return (*FKeys.get())[static_cast<std::size_t>(deckIndex)];
    TCardKey key{};
    std::memcpy(key.data(), &deckIndex, sizeof deckIndex);
    return key;
}

TGradeLabels TProgressRecorder::Labels(int deckIndex) const
{
    std::optional<TCardState> state;
    if (FQueue)
    {
        try
        {
            state = FQueue->GetRecord().State(KeyOf(deckIndex), FDirection);
        }
        catch (const EError&)
        {
            // Said once by the review that fails next; the labels are those of a new card.
        }
    }
    return TGradeLabels(state, FClock(), FFsrs);
}

bool TProgressRecorder::HasReviews() const
{
    return std::any_of(FLeft.begin(), FLeft.end(),
                       [](const TLeft& left) { return left.Grade != TExamGrade::None; });
}

std::vector<std::string> ExamResultLines(const TExamResult& result, std::int64_t now)
{
    const TRecordCounts& counts = result.Counts;
    std::vector<std::string> lines = {
        Format("%d cards answered: %d Again, %d Hard, %d Good, %d Easy.", counts.Cards,
               counts.Again, counts.Hard, counts.Good, counts.Easy)};
    // Cards that share a record count once: 12 cards answered on 10 records gives this line.
    if (counts.Cards < result.CardsAnswered)
        lines.push_back(Format("Cards with the same question share one record and count once "
                               "(%d cards, %d records).",
                               result.CardsAnswered, counts.Cards));
    lines.push_back("Time taken: " + Clock(result.Time) + ".");
    // Without any due time among the answered cards, the line on the next reviews is left out.
    if (!result.NextDue)
        return lines;
    // Counts are given when anything falls due within a week; otherwise only when the first card
    // falls due.
    if (counts.DueWeek > 0)
        lines.push_back(Format("Next: %d cards tomorrow, %d within a week.", counts.DueTomorrow,
                               counts.DueWeek));
    else
        lines.push_back("Next: " + DueText(*result.NextDue, now) + ".");
    return lines;
}

int DueDayFrom(std::int64_t now, std::int64_t due)
{
    // Subtracting 1 ms counts a card due exactly at tomorrow's 04:00 as due today; an overdue card
    // also gives 0.
    return std::max(0, DaysFrom(now, due - 1));
}

std::string ProgressCountsLine(const TProgressCounts& counts)
{
    return Format("%d cards due today, %d new.", counts.Due, counts.New);
}

std::string NewCardsLine(const TNewCardsToday& today)
{
    return Format("New cards today: %d of %d left.", today.Left, today.PerDay);
}

std::string NothingDueText(std::optional<std::int64_t> next, std::int64_t now,
                           const TNewCardsToday& today)
{
    std::string text = "No card is due now.";
    if (next)
        text += " The next one is due " + DueText(*next, now) + ".";
    // Said only when the day has a limit above zero and none of it is left.
    if (today.Left == 0 && today.PerDay > 0)
        text += Format(" Today's %d new cards are used up; %d come tomorrow.", today.PerDay,
                       today.Tomorrow);
    return text;
}

std::string MoreNewCardsText(int count)
{
    return Format("More new cards today learns the next %d.", count);
}

std::string DueText(std::int64_t due, std::int64_t now)
{
    // A due time already past gives 0 or less and reads "today" too.
    const int days = DaysFrom(now, due);
    if (days <= 0)
        return "today";
    if (days == 1)
        return "tomorrow";
    return Format("in %d days", days);
}
