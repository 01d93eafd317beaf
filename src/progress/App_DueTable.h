#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The cards an exam of what is due holds, as positions into the keys asked about.
struct TDueCards
{
    std::vector<int> Due; // due by the end of today, most overdue first
    std::vector<int> New; // no record yet in that direction, in deck order, at most as asked
};

// How many cards of a deck are due today and how many have no record yet.
struct TProgressCounts
{
    int Due = 0;
    int New = 0;
};

// The deck's cards without a record in one direction, against the new cards a learning day
// (04:00 to 04:00) may take on. A card counts as taken on the day it was first reviewed.
struct TNewCardsToday
{
    int PerDay = 0;     // the limit
    int Introduced = 0; // cards first reviewed today
    int Left = 0;       // what today may still take on
    int Tomorrow = 0;   // what tomorrow brings once today's are taken
};

// When each card of a deck falls due in one direction, by deck position, as read from the
// record in one pass. An exam of what is due and the counts are chosen from it without going
// back to the record; a review mends it one key at a time.
class TDueTable
{
public:
    static constexpr std::int64_t NoRecord = -1;

    // due: by deck position, NoRecord for a card without a usable record; byKey: the deck
    // positions in key order.
    TDueTable(TCardDirection direction, std::vector<std::int64_t> due, std::vector<int> byKey);

    TCardDirection GetDirection() const { return FDirection; }
    // The deck positions in key order.
    const std::vector<int>& ByKey() const { return FByKey; }
    // Cards due by dueBy count as due today.
    TProgressCounts Counts(std::int64_t dueBy) const;
    // Those due by dueBy, most overdue first, then up to newCards without a record.
    TDueCards DueCards(std::int64_t dueBy, int newCards) const;
    // When the first recorded card falls due; none without any.
    std::optional<std::int64_t> NextDue() const;
    // Every card with this key, twins included, now falls due then.
    void Set(std::span<const TCardKey> keys, const TCardKey& key, std::int64_t due);
    // When the first card with the key falls due, NoRecord for one without a record; none when
    // the deck holds no such card.
    std::optional<std::int64_t> Due(std::span<const TCardKey> keys, const TCardKey& key) const;
    // How many of the distinct keys given the deck holds; keys are the deck's own.
    int CountHeld(std::span<const TCardKey> keys, std::span<const TCardKey> sought) const;

private:
    // The first of the deck positions in key order that hold the key, or the end.
    std::vector<int>::const_iterator Find(std::span<const TCardKey> keys,
                                          const TCardKey& key) const;

    TCardDirection FDirection;
    std::vector<std::int64_t> FDue;
    std::vector<int> FByKey;
};
