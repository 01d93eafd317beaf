/*
 * Answers the due and new counts, the cards of an exam of what is due and the next due time from
 * one due time per deck position, and mends that table one key at a time. FDue is indexed by deck
 * position, with NoRecord for a card without a usable record; FByKey lists the same positions
 * sorted by their keys, so Find can binary-search the caller's key span. Set, Due and CountHeld
 * all go through Find and need the same keys span the table was built against.
 */
#include "App_DueTable.h"

#include <algorithm>
#include <utility>

TDueTable::TDueTable(TCardDirection direction, std::vector<std::int64_t> due,
                     std::vector<int> byKey)
    : FDirection(direction), FDue(std::move(due)), FByKey(std::move(byKey))
{
}

TProgressCounts TDueTable::Counts(std::int64_t dueBy) const
{
    TProgressCounts counts;
    // A card counts as new or as due, never both; one recorded but due after dueBy counts as
    // neither. Example: FDue {-1, 5, 12} with dueBy 10 gives New 1, Due 1.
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
            // New cards stop once newCards are taken, but the loop goes on to gather every due
            // card; newCards of 0 or less takes none.
            if (static_cast<int>(cards.New.size()) < newCards)
                cards.New.push_back(i);
        }
        else if (FDue[i] <= dueBy)
            due.emplace_back(FDue[i], i);
    }
    // Pairs sort by due time, then by position: {(7,3), (5,8), (7,1)} gives Due 8, 1, 3.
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
    // Twins share a key, so they sit side by side in FByKey; the loop walks them from the first
    // until the key differs, and changes nothing when the key is absent.
    for (auto position = Find(keys, key);
         position != FByKey.end() && keys[static_cast<std::size_t>(*position)] == key; ++position)
        FDue[static_cast<std::size_t>(*position)] = due;
}

std::optional<std::int64_t> TDueTable::Due(std::span<const TCardKey> keys,
                                           const TCardKey& key) const
{
    const auto found = Find(keys, key);
    // lower_bound lands on the next larger key when the key is absent, so the equality test tells
    // a miss from a hit.
    if (found == FByKey.end() || keys[static_cast<std::size_t>(*found)] != key)
        return std::nullopt;
    return FDue[static_cast<std::size_t>(*found)];
}

int TDueTable::CountHeld(std::span<const TCardKey> keys, std::span<const TCardKey> sought) const
{
    return static_cast<int>(std::count_if(sought.begin(), sought.end(),
                                          [&](const TCardKey& key)
                                          { return Due(keys, key).has_value(); }));
}

std::vector<int>::const_iterator TDueTable::Find(std::span<const TCardKey> keys,
                                                 const TCardKey& key) const
{
    // Orders positions by the key they hold in keys; this needs FByKey sorted by that same span.
    return std::lower_bound(FByKey.begin(), FByKey.end(), key,
                            [keys](int position, const TCardKey& sought)
                            { return keys[static_cast<std::size_t>(position)] < sought; });
}
