#pragma once

#include "App_CardKeys.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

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
    struct TCard
    {
        int FirstGrade = 0;
        bool Retried = false;
        std::optional<std::int64_t> Due;
    };
    struct THash
    {
        std::size_t operator()(const TCardKey& key) const;
    };

    TDueDay FDueDay;
    std::unordered_map<TCardKey, TCard, THash> FCards;
};
