/*
 * Builds a learner's record for timing from a deck file: a TProgressRecord is constructed on the
 * file and dropped at once, then a raw SQLite connection fills the card table and, optionally, the
 * review table inside one transaction. WriteCards gives every deck key one row; WriteReviews adds
 * the given number of reviews, each naming a card drawn at random from the same keys.
 */
#include "FullRecord.h"

#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <random>
#include <span>
#include <vector>

namespace
{
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

void WriteCards(TSqliteDatabase& database, const std::vector<TCardKey>& keys, std::int64_t now)
{
    // The literals 0, 10 and 3 are the same in every row; only the key, the number after 10, the
    // two times and the lapse count vary per card.
    TSqliteStatement row(database.Handle(), "INSERT OR REPLACE INTO card VALUES "
                                            "(?, 0, 10, ?, ?, ?, 3, ?)");
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // Every tenth card, counting from index 0, fell due a day before now; all others fall due
        // ten days after it.
        const std::int64_t due = now + (i % 10 == 0 ? -Day : 10 * Day);
        // Cards whose index is a multiple of 7 get 1 + i % 5 lapses: i = 0 gives 1, 7 gives 3, 14
        // gives 5, 21 gives 2; all other cards get 0.
        const std::int64_t lapses = i % 7 == 0 ? static_cast<std::int64_t>(1 + i % 5) : 0;
        row.Bind(1, keys[i])
            .Bind(2, 1.0 + static_cast<double>(i % 90) / 10)
            .Bind(3, now - 10 * Day)
            .Bind(4, due)
            .Bind(5, lapses)
            .Step();
        row.Reset();
    }
}

void WriteReviews(TSqliteDatabase& database, const std::vector<TCardKey>& keys, std::int64_t now,
                  std::int64_t reviews)
{
    // A fixed seed makes every run write the same keys, grades and values.
    std::mt19937_64 random(1);
    TSqliteStatement review(database.Handle(),
                            "INSERT INTO review VALUES (?, ?, 0, ?, ?, 4000, 5, 5, ?, 'deck')");
    for (std::int64_t index = 0; index < reviews; ++index)
    {
        // Ascending ids over the last year, as reviews are made.
        const std::int64_t id = now - 365 * Day + index * (365 * Day / reviews);
        // The step 365 * Day / reviews is integer division: 1000 reviews give ids 31,536,000 ms
        // apart. Column 3 takes 1 to 3, column 4 takes 0 to 29, and the last bound column is the
        // id plus five days.
        review.Bind(1, id)
            .Bind(2, std::span<const unsigned char>(keys[random() % keys.size()]))
            .Bind(3, static_cast<std::int64_t>(1 + random() % 3))
            .Bind(4, static_cast<std::int64_t>(random() % 30))
            .Bind(5, id + 5 * Day)
            .Step();
        review.Reset();
    }
}
} // namespace

void WriteFullRecord(const std::string& deckFileName, const std::string& recordFileName,
                     std::int64_t now, std::int64_t reviews)
{
    TProgressRecord{recordFileName};
    TNimbaDeck deck;
    deck.LoadFromFile(deckFileName);
    const auto keys = DeckCardKeys(deck);
    TSqliteDatabase database(recordFileName);
    TSqliteTransaction transaction(database);
    WriteCards(database, keys, now);
    // WriteReviews divides by reviews and takes a remainder by keys.size(), so both must be above
    // zero before it is called.
    if (reviews > 0 && !keys.empty())
        WriteReviews(database, keys, now, reviews);
    transaction.Commit();
}
