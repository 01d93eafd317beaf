#include "App_DueTable.h"

#include <algorithm>
#include <utility>

TDueTable::TDueTable(bool reversed, std::vector<std::int64_t> due, std::vector<int> byKey)
    : FReversed(reversed), FDue(std::move(due)), FByKey(std::move(byKey))
{
}

TProgressCounts TDueTable::Counts(std::int64_t dueBy) const
{
    TProgressCounts counts;
    for (const std::int64_t due : FDue)
    {
        if (due == NoRecord)
            ++counts.New;
        else if (due <= dueBy)
            ++counts.Due;
    }
    return counts;
}

TDueCards TDueTable::DueCards(std::int64_t dueBy, int newCards) const
{
    // By due time, then deck order among cards due at the same time.
    std::vector<std::pair<std::int64_t, int>> due;
    TDueCards cards;
    for (int i = 0; i < static_cast<int>(FDue.size()); ++i)
    {
        if (FDue[i] == NoRecord)
        {
            if (static_cast<int>(cards.New.size()) < newCards)
                cards.New.push_back(i);
        }
        else if (FDue[i] <= dueBy)
            due.emplace_back(FDue[i], i);
    }
    std::sort(due.begin(), due.end());
    cards.Due.reserve(due.size());
    for (const auto& card : due)
        cards.Due.push_back(card.second);
    return cards;
}

std::optional<std::int64_t> TDueTable::NextDue() const
{
    std::optional<std::int64_t> next;
    for (const std::int64_t due : FDue)
    {
        if (due != NoRecord && (!next || due < *next))
            next = due;
    }
    return next;
}

void TDueTable::Set(std::span<const TCardKey> keys, const TCardKey& key, std::int64_t due)
{
    const auto keyAt = [keys](int position) -> const TCardKey&
    { return keys[static_cast<std::size_t>(position)]; };
    auto position = std::lower_bound(FByKey.begin(), FByKey.end(), key,
                                     [&keyAt](int position, const TCardKey& sought)
                                     { return keyAt(position) < sought; });
    for (; position != FByKey.end() && keyAt(*position) == key; ++position)
        FDue[static_cast<std::size_t>(*position)] = due;
}
