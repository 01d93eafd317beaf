/*
 * Computes the Progress window's figures in one pass over the deck's cards and one over the
 * reviews. Each card's row, if usable, goes to TRecordTally, which counts due and lapsed records
 * per key; a false return from Add skips the card, so a shared key feeds the per-card counts,
 * forecast, stability classes and predicted recall only once. Reviews within the last HistoryDays
 * learning days fill the per-day grade counts and the true recall. The cards with lapses are then
 * ranked for the hardest list.
 */
#include "App_ProgressStatistics.h"

#include "App_LearningDays.h"
#include "App_ProgressRecord.h"
#include "App_RecordTally.h"

#include <algorithm>

namespace
{
int StabilityClass(double stability)
{
    const auto& bounds = TProgressStatistics::StabilityBounds;
    // upper_bound puts a stability equal to a bound in the next class: 0.5 gives 0, 3 gives 2, and
    // 2000 gives 7, the open-ended class.
    return static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), stability) -
                            bounds.begin());
}

bool HarderFirst(const THardCard& left, const THardCard& right)
{
    if (left.Lapses != right.Lapses)
        return left.Lapses > right.Lapses;
    if (left.Difficulty != right.Difficulty)
        return left.Difficulty > right.Difficulty;
    // The deck index breaks the last tie, so equal cards always come out in deck order.
    return left.CardIndex < right.CardIndex;
}
} // namespace

TProgressStatistics::TProgressStatistics(const TProgressInput& input)
    : FStability(StabilityBounds.size() + 1, 0)
{
    const TLearningDays days(input.Now, input.Zone);
    FToday = days.GetToday();
    std::vector<THardCard> reviewed;
    TRecordTally tally([&days](std::int64_t due) { return DueDay(due, days); });
    for (std::size_t index = 0; index < input.DeckKeys.size(); ++index)
    {
        // States shorter than DeckKeys leave the remaining cards with no record.
        const auto& row = index < input.States.size() ? input.States[index] : std::nullopt;
        // An unusable row is treated exactly like a missing one.
        const TCardStateRow* state = row && IsUsable(*row) ? &*row : nullptr;
        ++FCounts.Cards;
        if (!tally.Add(input.DeckKeys[index], 0, state && state->Lapses > 0,
                       state ? std::optional(state->Due) : std::nullopt))
            continue;
        CountCard(state, days, input);
        // A card never forgotten is not hard, however its difficulty stands.
        if (state && state->Lapses > 0)
            reviewed.push_back({static_cast<int>(index), state->Lapses, state->Difficulty,
                                state->LastReview, state->Due});
    }
    const TRecordCounts records = tally.Counts();
    FCounts.Records = records.Cards;
    FCounts.DueToday = records.DueToday;
    FCounts.DueWeek = records.DueWeek;
    FCounts.Lapsed = records.Again;
    CountReviews(input, days);
    PickHardest(reviewed, input.DeckKeys);
}

// due - 1 puts a due time that falls exactly on a 04:00 into the day before it. A due time of
// DayStart(1) gives 0 (today), an overdue one is clamped from a negative day to 0, and anything
// after DayStart(30) gives 30, outside the forecast.
int TProgressStatistics::DueDay(std::int64_t due, const TLearningDays& days)
{
    // The exam takes what is due up to and including the next 04:00. Beyond the forecast no
    // day needs telling apart.
    return due > days.DayStart(ForecastDays) ? ForecastDays : std::max(0, days.DayOf(due - 1));
}

void TProgressStatistics::CountCard(const TCardStateRow* state, const TLearningDays& days,
                                    const TProgressInput& input)
{
    if (!state)
    {
        ++FCounts.New;
        return;
    }
    // A stability of exactly 21 days counts as known.
    ++(state->Stability < KnownStability ? FCounts.Learning : FCounts.Known);
    const int dueDay = DueDay(state->Due, days);
    // Day ForecastDays marks a due time beyond the forecast, which gets no bar.
    if (dueDay < ForecastDays)
        ++FForecast[static_cast<std::size_t>(dueDay)];
    ++FStability[static_cast<std::size_t>(StabilityClass(state->Stability))];
    if (input.Recall)
    {
        // Elapsed time is counted in whole learning days. A last review yesterday gives DayOf -1,
        // so 1; a last review in the future is clamped to 0.
        const int elapsed = std::max(0, -days.DayOf(state->LastReview));
        FRecallSum += input.Recall(*state, elapsed);
        ++FPredictedCards;
    }
}

void TProgressStatistics::CountReviews(const TProgressInput& input, const TLearningDays& days)
{
    // This is the start of the day 29 days ago, so today and 29 earlier days make HistoryDays.
    const std::int64_t from = days.DayStart(1 - HistoryDays);
    for (const TReviewRow& row : input.Reviews)
    {
        if (row.Id < from || row.Id > input.Now || row.Direction != input.Direction ||
            !IsUsable(row))
            continue;
        // Shifts the day number to an index: 29 days ago is 0 and today is 29. The bounds checked
        // above keep it within the array.
        const int day = days.DayOf(row.Id) + HistoryDays - 1;
        const int grade = static_cast<int>(row.Grade);
        // Grades 1 to 4 map to indexes 0 to 3; IsUsable has already excluded any other value.
        ++FReviewsByDay[static_cast<std::size_t>(day)][static_cast<std::size_t>(grade - 1)];
        // Only reviews that came at least a day after the previous one count towards true recall.
        if (row.ElapsedDays >= 1)
        {
            ++FTrueRecall.Reviews;
            FTrueRecall.Recalled += row.Grade != TGrade::Again;
        }
    }
}

void TProgressStatistics::PickHardest(std::vector<THardCard>& reviewed,
                                      const std::vector<TCardKey>& keys)
{
    // Twins (cards with one key) share one record: the list names the first of them only.
    // Twins are rare, so a few more than needed are sorted, and more only when twins took
    // their places.
    for (std::size_t sorted = HardestCount;; sorted *= 2)
    {
        // The first pass sorts 20, then 40, 80 and so on. Example: with 25 lapsed cards and 3
        // twins among the first 20, the first pass names only 17, and the second pass sorts all
        // 25.
        const std::size_t count = std::min(sorted, reviewed.size());
        std::partial_sort(reviewed.begin(), reviewed.begin() + static_cast<std::ptrdiff_t>(count),
                          reviewed.end(), HarderFirst);
        FHardest.clear();
        std::vector<TCardKey> named;
        for (std::size_t index = 0; index < count && FHardest.size() < HardestCount; ++index)
        {
            const TCardKey& key = keys[static_cast<std::size_t>(reviewed[index].CardIndex)];
            if (std::find(named.begin(), named.end(), key) != named.end())
                continue;
            named.push_back(key);
            FHardest.push_back(reviewed[index]);
        }
        // The loop ends once 20 distinct keys are named or every lapsed card has been sorted.
        if (FHardest.size() == HardestCount || count == reviewed.size())
            return;
    }
}

double TProgressStatistics::PredictedRecall() const
{
    // Returns the mean of the recall values summed in CountCard.
    return HasPredictedRecall() ? FRecallSum / FPredictedCards : 0.0;
}

bool TProgressStatistics::IsUsable(const TCardStateRow& row)
{
    // The exam's due list takes the same rows, so that the window agrees with what it starts.
    return TProgressRecord::IsUsable(
        {{row.Stability, row.Difficulty}, row.LastReview, row.Due, row.Reps, row.Lapses});
}

bool TProgressStatistics::IsUsable(const TReviewRow& row)
{
    const int grade = static_cast<int>(row.Grade);
    // Id is compared as a Unix ms time, the same way as in CountReviews.
    return row.Id > 0 && row.Id <= TProgressRecord::LatestTime && grade >= 1 && grade <= Grades &&
           row.ElapsedDays >= 0 && row.Duration >= 0;
}
