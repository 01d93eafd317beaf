#pragma once

#include "App_CardKeys.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a set of cards comes to, counted by record: cards that share a key (twins: the same
// question in the same deck) share one record, so they count once.
struct TRecordCounts
{
    int Cards = 0;       // distinct records
    int Again = 0;       // retried at least once
    int Hard = 0;        // else first graded Hard
    int Good = 0;        // else first graded Good
    int Easy = 0;        // else first graded Easy
    int DueToday = 0;    // due by the next 04:00 (the overdue included)
    int DueTomorrow = 0; // due in the learning day after
    int DueWeek = 0;     // due within 7 learning days, today's included
};

// Counts cards by record key, the one counting of the exam's result lines and the Progress
// window, so that the two agree on the same cards.
//
//   TRecordTally tally(dueDay);
//   tally.Add(key, firstGrade, retried, due); // once per card, in any order
//   tally.Counts();
class TRecordTally
{
public:
    // The learning day a due time falls in, relative to today's (0). A card due exactly at a
    // day's start counts in the day before, as an exam takes it.
    using TDueDay = std::function<int(std::int64_t due)>;

    explicit TRecordTally(TDueDay dueDay);

    // One card. firstGrade: the first grade it got (1 to 4; 0 for none, as in the Progress
    // window, which knows only the record); retried: it was ever graded Again; due: when its
    // record falls due, none without one. A twin's grade and retry join its key's; its due
    // time, being later, replaces it. Returns whether the key was new.
    bool Add(const TCardKey& key, int firstGrade, bool retried, std::optional<std::int64_t> due);
    // Computed from the cards added so far.
    TRecordCounts Counts() const;
    // When the first of the records added falls due; none without any.
    std::optional<std::int64_t> FirstDue() const;

private:
    // One slot of the table: a record's key and what its cards came to.
    struct TCard
    {
        TCardKey Key{};
        std::optional<std::int64_t> Due;
        int FirstGrade = 0;
        bool Retried = false;
        bool Used = false;
    };

    // The slot holding the key, or the free one where it goes.
    TCard& Slot(const TCardKey& key);
    void Grow();

    TDueDay FDueDay;
    // Open addressing, a power of two in size and at most half full: a deck's worth of keys
    // costs one allocation, not one per key, and is counted in one sweep of memory.
    std::vector<TCard> FCards;
    std::size_t FUsed = 0;
};
