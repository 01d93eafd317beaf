#include "App_ProgressStatistics.h"

#include "App_LearningDays.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// Later than any date the record can hold honestly (1 January 2200).
constexpr std::int64_t LatestTime = 7258118400000;

using TStateByKey = std::unordered_map<TCardKey, const TCardStateRow*, TCardKeyHash>;

TStateByKey UsableStates(const TProgressInput& input)
{
    TStateByKey states;
    states.reserve(input.States.size());
    for (const TCardStateRow& row : input.States)
    {
        if (row.Reversed == input.Reversed && TProgressStatistics::IsUsable(row))
            states.emplace(row.Key, &row);
    }
    return states;
}

int StabilityClass(double stability)
{
    const auto& bounds = TProgressStatistics::StabilityBounds;
    return static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), stability) -
                            bounds.begin());
}

bool HarderFirst(const THardCard& left, const THardCard& right)
{
    if (left.Lapses != right.Lapses)
        return left.Lapses > right.Lapses;
    if (left.Difficulty != right.Difficulty)
        return left.Difficulty > right.Difficulty;
    return left.CardIndex < right.CardIndex;
}
} // namespace

TProgressStatistics::TProgressStatistics(const TProgressInput& input)
    : FStability(StabilityBounds.size() + 1, 0)
{
    const TLearningDays days(input.Now, input.Zone);
    FToday = days.GetToday();
    const TStateByKey states = UsableStates(input);
    // Twins (cards with one key) share one record: each counts as a card, but the hardest
    // list names the first of them only.
    std::unordered_map<TCardKey, int, TCardKeyHash> firstIndex;
    firstIndex.reserve(input.DeckKeys.size());
    std::vector<THardCard> reviewed;
    for (std::size_t index = 0; index < input.DeckKeys.size(); ++index)
    {
        const TCardKey& key = input.DeckKeys[index];
        const auto found = states.find(key);
        const TCardStateRow* state = found == states.end() ? nullptr : found->second;
        CountCard(state, days, input);
        if (firstIndex.emplace(key, static_cast<int>(index)).second && state)
            reviewed.push_back({static_cast<int>(index), state->Lapses, state->Difficulty,
                                state->LastReview, state->Due});
    }
    CountReviews(input, days,
                 [&firstIndex](const TReviewEntry& row) { return firstIndex.contains(row.Key); });
    PickHardest(reviewed);
}

void TProgressStatistics::CountCard(const TCardStateRow* state, const TLearningDays& days,
                                    const TProgressInput& input)
{
    ++FCounts.Cards;
    if (!state)
    {
        ++FCounts.New;
        return;
    }
    ++(state->Stability < KnownStability ? FCounts.Learning : FCounts.Known);
    FCounts.Lapsed += state->Lapses > 0;
    // The exam takes what is due up to and including the next 04:00.
    const int dueDay = std::max(0, days.DayOf(state->Due - 1));
    FCounts.DueToday += dueDay == 0;
    FCounts.DueWeek += dueDay < 7;
    if (dueDay < ForecastDays)
        ++FForecast[static_cast<std::size_t>(dueDay)];
    ++FStability[static_cast<std::size_t>(StabilityClass(state->Stability))];
    if (input.Recall)
    {
        const int elapsed = std::max(0, -days.DayOf(state->LastReview));
        FRecallSum += input.Recall(*state, elapsed);
        ++FPredictedCards;
    }
}

void TProgressStatistics::CountReviews(const TProgressInput& input, const TLearningDays& days,
                                       const std::function<bool(const TReviewEntry&)>& isOfDeck)
{
    const std::int64_t from = days.DayStart(1 - HistoryDays);
    for (const TReviewEntry& row : input.Reviews)
    {
        if (row.Id < from || row.Id > input.Now || row.Reversed != input.Reversed ||
            !IsUsable(row) || !isOfDeck(row))
            continue;
        const int day = days.DayOf(row.Id) + HistoryDays - 1;
        ++FReviewsByDay[static_cast<std::size_t>(day)][static_cast<std::size_t>(row.Grade - 1)];
        if (row.ElapsedDays >= 1)
        {
            ++FTrueRecall.Reviews;
            FTrueRecall.Recalled += row.Grade != 1;
        }
    }
}

void TProgressStatistics::PickHardest(const std::vector<THardCard>& reviewed)
{
    const std::size_t count = std::min<std::size_t>(HardestCount, reviewed.size());
    FHardest.resize(count);
    std::partial_sort_copy(reviewed.begin(), reviewed.end(), FHardest.begin(), FHardest.end(),
                           HarderFirst);
}

double TProgressStatistics::PredictedRecall() const
{
    return HasPredictedRecall() ? FRecallSum / FPredictedCards : 0.0;
}

bool TProgressStatistics::IsUsable(const TCardStateRow& row)
{
    // The exam's due list takes the same rows, so that the window agrees with what it starts.
    return std::isfinite(row.Stability) && row.Stability >= 0.001 && row.Stability <= 36500 &&
           std::isfinite(row.Difficulty) && row.Difficulty >= 1 && row.Difficulty <= 10 &&
           row.LastReview >= 0 && row.LastReview <= LatestTime && row.Due >= 0 &&
           row.Due <= LatestTime && row.Reps >= 0 && row.Lapses >= 0;
}

bool TProgressStatistics::IsUsable(const TReviewEntry& row)
{
    return row.Id > 0 && row.Id <= LatestTime && row.Grade >= 1 && row.Grade <= Grades &&
           row.ElapsedDays >= 0 && row.Duration >= 0;
}
