#include "App_RecordTally.h"

#include <cstring>

TRecordTally::TRecordTally(TDueDay dueDay) : FDueDay(std::move(dueDay)) {}

bool TRecordTally::Add(const TCardKey& key, int firstGrade, bool retried,
                       std::optional<std::int64_t> due)
{
    const auto [place, added] = FCards.try_emplace(key, TCard{firstGrade, retried, due});
    if (added)
        return true;
    TCard& card = place->second;
    if (card.FirstGrade == 0)
        card.FirstGrade = firstGrade;
    card.Retried = card.Retried || retried;
    if (due)
        card.Due = due;
    return false;
}

TRecordCounts TRecordTally::Counts() const
{
    TRecordCounts counts;
    for (const auto& [key, card] : FCards)
    {
        ++counts.Cards;
        if (card.Retried)
            ++counts.Again;
        else
        {
            counts.Hard += card.FirstGrade == 2;
            counts.Good += card.FirstGrade == 3;
            counts.Easy += card.FirstGrade == 4;
        }
        if (!card.Due)
            continue;
        const int day = FDueDay(*card.Due);
        counts.DueToday += day <= 0;
        counts.DueTomorrow += day == 1;
        counts.DueWeek += day < 7;
    }
    return counts;
}

std::optional<std::int64_t> TRecordTally::FirstDue() const
{
    std::optional<std::int64_t> first;
    for (const auto& [key, card] : FCards)
    {
        if (card.Due && (!first || *card.Due < *first))
            first = card.Due;
    }
    return first;
}

// The keys are hashes already: their first bytes spread as well as any hash of them would.
std::size_t TRecordTally::THash::operator()(const TCardKey& key) const
{
    std::size_t value;
    std::memcpy(&value, key.data(), sizeof value);
    return value;
}
