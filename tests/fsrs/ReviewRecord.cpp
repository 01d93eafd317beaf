// Writes a learner's record from simulated reviews, and the record's review export, for the
// optimizer's comparison with the reference and its benchmark. Reads one review a line, in
// time order: the card, the learning day (0 is 1 March 2025) and the grade, or 0 for Forget This
// Deck holding the card. Every card is reviewed in one direction, at noon.
// Usage: orvanta_review_record RECORD [EXPORT] < reviews
#include "App_ProgressReader.h"
#include "App_ProgressRecord.h"
#include "App_ReviewExport.h"
#include "Tovi_sqlite.h"

#include <QDateTime>

#include <cstdio>
#include <iostream>
#include <map>

namespace
{
// 86,400,000 milliseconds, so that day numbers can be added to the starting time.
constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;

// The card number, most significant byte first, fills bytes 0 to 7; byte 8 gets a fixed value; the
// rest stay zero. Card 1, for example, gives key[7] == 1 and zeros in bytes 0 to 6.
TCardKey KeyOf(long long card)
{
    TCardKey key{};
    for (int i = 0; i < 8; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(card >> (8 * (7 - i)));
    key[8] = 0x5A;
    return key;
}

// Day is the learning day of the card's last review, so the next review can work out how many days
// have passed.
struct TCard
{
    TCardState State;
    int Day = 0;
};

// Inserts one review row per input line, then one card row for each card still held. The caller
// supplies the transaction.
void Write(TSqliteDatabase& database, std::int64_t start)
{
    const TFsrs fsrs;
    TSqliteStatement review(
        database.Handle(),
        "INSERT INTO review (id, key, reversed, grade, elapsed_days, duration, "
        "stability, difficulty, due, deck) VALUES (?, ?, 0, ?, ?, 5000, ?, ?, ?, ?)");
    std::map<long long, TCard> cards;
    long long card = 0;
    int day = 0, grade = 0;
    std::int64_t id = start;
    const std::string deck = "simulated.txt";
    const std::span deckBytes(reinterpret_cast<const unsigned char*>(deck.data()), deck.size());
    while (std::cin >> card >> day >> grade)
    {
        // Review ids are millisecond times: noon of the review's day, or 1 ms after the previous
        // id if that is later. Two reviews on day 3 get start + 3 * DayMs and then that time + 1.
        id = std::max(id + 1, start + day * DayMs);
        // A forget is recorded at this id, and the card is dropped. Its next review then counts as
        // a first review, and it gets no card row unless it is reviewed again.
        if (grade == 0)
        {
            const TCardKey key = KeyOf(card);
            TProgressRecord::InsertForgets(database, {&key, 1}, id);
            cards.erase(card);
            continue;
        }
        const auto [at, first] = cards.try_emplace(card);
        TCard& c = at->second;
        // A first review has no elapsed days and starts its memory state with First; later reviews
        // pass the days since the last one to Next.
        const int elapsed = first ? 0 : day - c.Day;
        c.State.Memory =
            first ? fsrs.First(TGrade(grade)) : fsrs.Next(c.State.Memory, elapsed, TGrade(grade));
        c.Day = day;
        c.State.LastReview = id;
        c.State.Due = id + fsrs.Interval(c.State.Memory.Stability) * DayMs;
        ++c.State.Reps;
        // Grade 1 counts as a lapse.
        c.State.Lapses += grade == 1;
        review.Bind(1, id)
            .Bind(2, std::span<const unsigned char>(KeyOf(card)))
            .Bind(3, std::int64_t{grade})
            .Bind(4, std::int64_t{elapsed})
            .Bind(5, c.State.Memory.Stability)
            .Bind(6, c.State.Memory.Difficulty)
            .Bind(7, c.State.Due)
            .Bind(8, deckBytes)
            .Step();
        // Reset lets the same prepared statement take the next review's values.
        review.Reset();
    }
    TSqliteStatement state(database.Handle(),
                           "INSERT INTO card (key, reversed, stability, difficulty, last_review, "
                           "due, reps, lapses) VALUES (?, 0, ?, ?, ?, ?, ?, ?)");
    // The map is ordered by card number, so the card rows go in ascending card order.
    for (const auto& [number, c] : cards)
    {
        state.Bind(1, std::span<const unsigned char>(KeyOf(number)))
            .Bind(2, c.State.Memory.Stability)
            .Bind(3, c.State.Memory.Difficulty)
            .Bind(4, c.State.LastReview)
            .Bind(5, c.State.Due)
            .Bind(6, std::int64_t{c.State.Reps})
            .Bind(7, std::int64_t{c.State.Lapses})
            .Step();
        state.Reset();
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "Usage: orvanta_review_record RECORD [EXPORT] < reviews\n");
        return 2;
    }
    try
    {
        // Day 0 at noon, in milliseconds since the epoch, taken in local time because no time zone
        // is given.
        const std::int64_t start = QDateTime(QDate(2025, 3, 1), QTime(12, 0)).toMSecsSinceEpoch();
        const TProgressRecord record(argv[1]);
        {
            // This connection and its committed transaction are closed at the end of the block,
            // before the export opens the record again.
            TSqliteDatabase database(argv[1]);
            TSqliteTransaction transaction(database);
            Write(database, start);
            transaction.Commit();
        }
        if (argc == 3)
        {
            std::vector<TCardKey> keys;
            // Every key the record holds: the export takes the keys of a deck.
            TSqliteDatabase database(argv[1]);
            TSqliteStatement rows(database.Handle(), "SELECT DISTINCT key FROM review");
            while (rows.Step())
            {
                TCardKey key;
                const auto blob = rows.Blob(0);
                std::copy(blob.begin(), blob.end(), key.begin());
                keys.push_back(key);
            }
            // A false result from the export becomes an exception, which the handler below turns
            // into exit code 1.
            if (!TReviewExport::WriteToFile(argv[2], TProgressReader(record).Reviews(keys)))
                throw std::runtime_error("The export could not be written.");
        }
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
