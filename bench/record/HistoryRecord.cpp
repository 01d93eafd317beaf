#include "HistoryRecord.h"

#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;
constexpr std::int64_t Hour = 60LL * 60 * 1000;
constexpr int CardsTakenUpOver = 365;  // days
constexpr double LongestInterval = 30; // days
constexpr int DaysBetweenEdits = 20;
constexpr int CardsAnEdit = 5;

// What the learner's history has made of one card so far.
struct THistoryCard
{
    TCardState State;
    int LastDay = 0;
};

class THistoryWriter
{
public:
    THistoryWriter(TSqliteDatabase& database, const std::vector<TCardKey>& keys,
                   const std::string& deck, std::int64_t first, int days)
        : FDatabase(database), FKeys(keys), FCards(keys.size()), FFirst(first), FDays(days),
          FByDay(static_cast<std::size_t>(days))
    {
        FRow.Deck = deck;
        for (std::size_t card = 0; card < keys.size(); ++card)
            FByDay[card * std::min(CardsTakenUpOver, days) / keys.size()].push_back(
                static_cast<int>(card));
    }

    std::int64_t Write()
    {
        for (int day = 0; day < FDays; ++day)
        {
            if (day % DaysBetweenEdits == DaysBetweenEdits - 1)
                Edit(day);
            std::vector<int> cards = std::move(FByDay[static_cast<std::size_t>(day)]);
            std::shuffle(cards.begin(), cards.end(), FRandom);
            // Over fourteen waking hours of the day, evenly: the ids, which are the times, rise
            // as they are made.
            for (std::size_t at = 0; at < cards.size(); ++at)
                Review(cards[at], day,
                       FFirst + day * Day + 8 * Hour +
                           static_cast<std::int64_t>(at) * (14 * Hour) /
                               static_cast<std::int64_t>(cards.size()));
        }
        // The states kept in place: a row rewritten at the same size stays on its page.
        for (std::size_t card = 0; card < FCards.size(); ++card)
            TProgressRecord::WriteState(FDatabase, FKeys[card], TCardDirection::Forward,
                                        FCards[card].State);
        return FReviews;
    }

private:
    TGrade Grade()
    {
        const auto roll = FRandom() % 100;
        return roll < 10   ? TGrade::Again
               : roll < 20 ? TGrade::Hard
               : roll < 95 ? TGrade::Good
                           : TGrade::Easy;
    }

    // The learner edits a few cards taken up by then, at the end of the day: each leaves an
    // alias from the key it had to the one the deck holds, and its state under the old key. Its
    // reviews carry the deck's key from the start, as the aliases' first carrying over left them.
    void Edit(int day)
    {
        const auto taken = std::min(FKeys.size(), (day + 1) * FKeys.size() / CardsTakenUpOver);
        for (int edited = 0; edited < CardsAnEdit && taken > 0; ++edited)
        {
            const std::size_t card = FRandom() % taken;
            TCardAlias alias{{}, FKeys[card]};
            for (auto& byte : alias.Old)
                byte = static_cast<unsigned char>(FRandom());
            TProgressRecord::InsertAliases(FDatabase, {&alias, 1}, FRow.Deck,
                                           FFirst + (day + 1) * Day - Hour);
            if (FCards[card].State.Reps > 0)
                TProgressRecord::WriteState(FDatabase, alias.Old, TCardDirection::Forward,
                                            FCards[card].State);
        }
    }

    void Review(int card, int day, std::int64_t time)
    {
        THistoryCard& history = FCards[static_cast<std::size_t>(card)];
        TCardState& state = history.State;
        const bool first = state.Reps == 0;
        const TGrade grade = Grade();
        const double growth[] = {0, 1.2, 2.5, 4};
        state.Memory.Stability =
            grade == TGrade::Again || first
                ? 1
                : std::min(LongestInterval,
                           state.Memory.Stability * growth[static_cast<int>(grade) - 1]);
        state.Memory.Difficulty = std::clamp((first ? 5.0 : state.Memory.Difficulty) +
                                                 (grade == TGrade::Again ? 1.0 : -0.1),
                                             1.0, 10.0);
        const int interval = static_cast<int>(std::lround(state.Memory.Stability));
        state.LastReview = time;
        state.Due = time + interval * Day;
        state.Reps += 1;
        state.Lapses += !first && grade == TGrade::Again ? 1 : 0;
        FRow.Id = time;
        FRow.Key = FKeys[static_cast<std::size_t>(card)];
        FRow.Grade = grade;
        FRow.ElapsedDays = first ? 0 : day - history.LastDay;
        FRow.Duration = 2000 + static_cast<std::int64_t>(FRandom() % 18000);
        FRow.Memory = state.Memory;
        FRow.Due = state.Due;
        TProgressRecord::InsertReview(FDatabase, FRow);
        ++FReviews;
        if (first)
            TProgressRecord::WriteState(FDatabase, FRow.Key, TCardDirection::Forward, state);
        history.LastDay = day;
        if (day + interval < FDays)
            FByDay[static_cast<std::size_t>(day + interval)].push_back(card);
    }

    TSqliteDatabase& FDatabase;
    const std::vector<TCardKey>& FKeys;
    std::vector<THistoryCard> FCards;
    std::int64_t FFirst;
    int FDays;
    std::vector<std::vector<int>> FByDay;
    std::mt19937 FRandom{1};
    TReviewRow FRow;
    std::int64_t FReviews = 0;
};
} // namespace

std::int64_t WriteHistoryRecord(const std::string& deckFileName, const std::string& recordFileName,
                                std::int64_t now, int days)
{
    TProgressRecord{recordFileName};
    TNimbaDeck deck;
    deck.LoadFromFile(deckFileName);
    const auto keys = DeckCardKeys(deck);
    TSqliteDatabase database(recordFileName);
    // Written once, without a log beside it: a write-ahead log would take the whole file again
    // before the checkpoint copied it in. The record is left in the mode the program keeps.
    database.Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                     "PRAGMA cache_size = -262144");
    // As a record of years made before the index of reviews by key came, which the first
    // opening by this version makes.
    database.Execute("DROP INDEX review_key");
    std::int64_t reviews = 0;
    {
        TSqliteTransaction transaction(database);
        reviews = THistoryWriter(database, keys, deckFileName,
                                 TProgressRecord::DayStart(now) - days * Day, days)
                      .Write();
        transaction.Commit();
    }
    database.Execute("PRAGMA journal_mode = WAL");
    return reviews;
}
