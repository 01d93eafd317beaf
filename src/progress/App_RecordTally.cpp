/*
 * Counts distinct card records in an open-addressing hash table of TCard slots, keyed by the
 * record key and probed linearly. Add grows the table before it could pass half full, which
 * guarantees that Slot always finds either the key or a free slot. Counts and FirstDue each make
 * one pass over every slot and skip the unused ones. The grades and due days are worked out only
 * when Counts is called, through the FDueDay function given at construction.
 */
#include "App_RecordTally.h"

#include <cstring>

namespace
{
// Must be a power of two, because Slot masks the hash with size - 1.
constexpr std::size_t FirstSlots = 64;
} // namespace

TRecordTally::TRecordTally(TDueDay dueDay) : FDueDay(std::move(dueDay)), FCards(FirstSlots) {}

bool TRecordTally::Add(const TCardKey& key, int firstGrade, bool retried,
                       std::optional<std::int64_t> due)
{
    // Grows before the slot is looked up, even when the key turns out to be present. With 64 slots
    // and FUsed at 32, 2 * 33 = 66 > 64, so the table grows to 128 before a 33rd key can go in.
    if (2 * (FUsed + 1) > FCards.size())
        Grow();
    TCard& card = Slot(key);
    if (!card.Used)
    {
        // Used marks the slot as taken; all other slots keep their default-constructed fields.
        card = TCard{key, due, firstGrade, retried, true};
        ++FUsed;
        return true;
    }
    // The first nonzero grade wins: a twin added later with a grade fills in a record first added
    // with 0, but never overwrites one.
    if (card.FirstGrade == 0)
        card.FirstGrade = firstGrade;
    card.Retried = card.Retried || retried;
    // A twin with no due time leaves the record's due time as it was.
    if (due)
        card.Due = due;
    return false;
}

TRecordCounts TRecordTally::Counts() const
{
    TRecordCounts counts;
    for (const TCard& card : FCards)
    {
        if (!card.Used)
            continue;
        ++counts.Cards;
        // A retried card counts only as Again, whatever its first grade. A card that was never
        // retried and has first grade 1 or 0 counts in none of the four grade buckets.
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
        // The comparison day < 7 also takes in overdue days (negative values), so DueWeek includes
        // everything counted in DueToday.
        counts.DueWeek += day < 7;
    }
    return counts;
}

std::optional<std::int64_t> TRecordTally::FirstDue() const
{
    std::optional<std::int64_t> first;
    for (const TCard& card : FCards)
    {
        if (card.Used && card.Due && (!first || *card.Due < *first))
            first = card.Due;
    }
    return first;
}

// The keys are hashes already: their first bytes spread as well as any hash of them would.
TRecordTally::TCard& TRecordTally::Slot(const TCardKey& key)
{
    std::size_t value;
    // The first sizeof(size_t) bytes of the key serve as its hash, and the mask keeps the low bits
    // as the starting slot.
    std::memcpy(&value, key.data(), sizeof value);
    const std::size_t mask = FCards.size() - 1;
    // The loop always ends, because the table is never more than half full and so has a free slot.
    for (std::size_t index = value & mask;; index = (index + 1) & mask)
        if (!FCards[index].Used || FCards[index].Key == key)
            return FCards[index];
}

void TRecordTally::Grow()
{
    std::vector<TCard> old(FCards.size() * 2);
    // Slot now probes the new, empty table, so each card is placed again under the new mask.
    old.swap(FCards); // the table is now twice the size and free; old holds the cards so far
    for (const TCard& card : old)
        if (card.Used)
            Slot(card.Key) = card;
}
