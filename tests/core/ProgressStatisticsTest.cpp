#include "App_LearningDays.h"
#include "App_ProgressStatistics.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A zone two hours east of UTC with no clock changes, so the cases read in local time.
const QTimeZone Zone(2 * 60 * 60);

std::int64_t At(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Zone).toMSecsSinceEpoch();
}

TCardKey Key(int number)
{
    TCardKey key{};
    key[0] = static_cast<unsigned char>(number);
    return key;
}

TCardStateRow State(int number, TCardDirection direction, double stability, std::int64_t due,
                    int lapses, double difficulty = 5)
{
    return {Key(number), direction, stability, difficulty, At(3, 1, 12), due, lapses + 1, lapses};
}

TReviewRow Review(int number, TCardDirection direction, std::int64_t at, int grade, int elapsedDays)
{
    return {at,     Key(number),   direction, static_cast<TGrade>(grade), elapsedDays, 4000,
            {3, 5}, at + 86400000, "deck"};
}

// Eight cards. Forward: 1 overdue, 2 due at the next 04:00 exactly, 3 a minute after it,
// 4 on the seventh day, 5 just after the week, 6 with a stability that is not a number,
// 7 and 8 with no forward record. Reversed: 8 due this evening, 1 beyond the forecast.
TProgressInput Deck(std::int64_t now, TCardDirection direction)
{
    TProgressInput input;
    for (int number = 1; number <= 8; ++number)
        input.DeckKeys.push_back(Key(number));
    const std::vector<TCardStateRow> rows = {
        State(1, TCardDirection::Forward, 2, At(3, 10, 3, 59), 1, 7),
        State(2, TCardDirection::Forward, 30, At(3, 11, 4), 0, 9),
        State(3, TCardDirection::Forward, 5, At(3, 11, 4, 1), 0, 4),
        State(4, TCardDirection::Forward, 100, At(3, 16, 12), 0, 6),
        State(5, TCardDirection::Forward, 21, At(3, 17, 5), 2, 3),
        State(6, TCardDirection::Forward, std::numeric_limits<double>::quiet_NaN(), At(3, 10, 12),
              0),
        State(8, TCardDirection::Reversed, 1, At(3, 10, 20), 0),
        State(1, TCardDirection::Reversed, 50, At(4, 30, 12), 0),
        State(9, TCardDirection::Forward, 2, At(3, 10, 12), 3), // a card of another deck
    };
    // As the record's query gives them: at the place of each key, in the direction asked.
    for (const TCardKey& key : input.DeckKeys)
    {
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const TCardStateRow& row)
                                        { return row.Key == key && row.Direction == direction; });
        input.States.push_back(found == rows.end() ? std::nullopt
                                                   : std::optional<TCardStateRow>(*found));
    }
    input.Direction = direction;
    input.Now = now;
    input.Zone = Zone;
    return input;
}

struct TCountCase
{
    const char* Name;
    std::int64_t Now;
    TCardDirection Direction;
    TDeckCounts Expected;
};

void ExpectCounts(const TDeckCounts& counts, const TDeckCounts& expected)
{
    EXPECT_EQ(counts.Cards, expected.Cards);
    EXPECT_EQ(counts.New, expected.New);
    EXPECT_EQ(counts.Learning, expected.Learning);
    EXPECT_EQ(counts.Known, expected.Known);
    EXPECT_EQ(counts.DueToday, expected.DueToday);
    EXPECT_EQ(counts.DueWeek, expected.DueWeek);
    EXPECT_EQ(counts.Lapsed, expected.Lapsed);
}

int Sum(const std::array<int, TProgressStatistics::ForecastDays>& bars)
{
    int sum = 0;
    for (int bar : bars)
        sum += bar;
    return sum;
}
} // namespace

TEST(ProgressStatisticsTest, CountsFollowTheDayFromFourOClockAndTheDirection)
{
    const TCountCase cases[] = {
        // Cards, new, learning, known, due today, due within 7 days, lapsed.
        {"morning", At(3, 10, 10), TCardDirection::Forward, {8, 3, 2, 3, 2, 4, 2}},
        {"a minute before the day ends",
         At(3, 11, 3, 59),
         TCardDirection::Forward,
         {8, 3, 2, 3, 2, 4, 2}},
        {"the next day has begun", At(3, 11, 4), TCardDirection::Forward, {8, 3, 2, 3, 3, 5, 2}},
        {"just after midnight is still yesterday",
         At(3, 10, 0, 30),
         TCardDirection::Forward,
         {8, 3, 2, 3, 1, 3, 2}},
        {"reversed", At(3, 10, 10), TCardDirection::Reversed, {8, 6, 1, 1, 1, 1, 0}},
    };
    for (const TCountCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        const TProgressStatistics statistics(Deck(test.Now, test.Direction));
        ExpectCounts(statistics.Counts(), test.Expected);
        // The first bar of the forecast is what is due today, overdue included.
        EXPECT_EQ(statistics.Forecast()[0], test.Expected.DueToday);
        const int beyond =
            DirectionIndex(test.Direction); // reversed card 1 falls due after 30 days
        EXPECT_EQ(Sum(statistics.Forecast()),
                  test.Expected.Learning + test.Expected.Known - beyond);
    }
}

TEST(ProgressStatisticsTest, ForecastStabilityClassesAndHardestCards)
{
    const TProgressStatistics statistics(Deck(At(3, 10, 10), TCardDirection::Forward));
    const auto& forecast = statistics.Forecast();
    EXPECT_EQ(forecast[0], 2); // 1 overdue, 2 at the next 04:00
    EXPECT_EQ(forecast[1], 1);
    EXPECT_EQ(forecast[6], 1);
    EXPECT_EQ(forecast[7], 1);
    EXPECT_EQ(statistics.StabilityClasses(), (std::vector<int>{0, 1, 1, 0, 2, 1, 0, 0}));
    std::vector<int> hardest;
    for (const THardCard& card : statistics.Hardest())
        hardest.push_back(card.CardIndex);
    // Only cards with lapses, most lapses first (5, then 1).
    EXPECT_EQ(hardest, (std::vector<int>{4, 0}));
}

// Twins share one record: the deck has one card more, its figures one record as before.
TEST(ProgressStatisticsTest, TwinCardsAreOneRecordAndOneHardCard)
{
    TProgressInput input = Deck(At(3, 10, 10), TCardDirection::Forward);
    const TDeckCounts before = TProgressStatistics(input).Counts();
    input.DeckKeys.push_back(Key(5));
    input.States.push_back(input.States[4]);
    input.DeckKeys.push_back(Key(7)); // a twin of a card without a record
    input.States.push_back(std::nullopt);
    const TProgressStatistics statistics(input);
    const TDeckCounts& counts = statistics.Counts();
    EXPECT_EQ(counts.Cards, before.Cards + 2);
    EXPECT_EQ(counts.Records, before.Records);
    EXPECT_EQ(before.Records, before.Cards);
    EXPECT_EQ(counts.New, before.New);
    EXPECT_EQ(counts.Known, before.Known);
    EXPECT_EQ(counts.DueWeek, before.DueWeek);
    EXPECT_EQ(counts.Lapsed, before.Lapsed);
    EXPECT_EQ(Sum(statistics.Forecast()),
              Sum(TProgressStatistics(Deck(At(3, 10, 10), TCardDirection::Forward)).Forecast()));
    EXPECT_EQ(statistics.Hardest().size(), 2u); // the lapsed cards, a twin one with its record
}

TEST(ProgressStatisticsTest, TrueRecallCountsReviewsAfterADayOverThirtyDays)
{
    TProgressInput input = Deck(At(3, 10, 10), TCardDirection::Forward);
    const std::int64_t firstDay = At(2, 9, 4); // 29 days before today's start
    input.Reviews = {
        Review(1, TCardDirection::Forward, At(3, 10, 9), 1, 0),  // same day: not counted
        Review(1, TCardDirection::Forward, At(3, 9, 9), 1, 1),   // again after a day
        Review(2, TCardDirection::Forward, At(3, 8, 9), 3, 3),   // good
        Review(3, TCardDirection::Forward, firstDay, 2, 2),      // hard, on the first day of thirty
        Review(3, TCardDirection::Forward, firstDay - 1, 3, 2),  // a minute too early: out
        Review(1, TCardDirection::Reversed, At(3, 9, 9), 3, 4),  // the other direction
        Review(4, TCardDirection::Forward, At(3, 10, 11), 3, 4), // after now: a clock set back
        Review(4, TCardDirection::Forward, At(3, 9, 22), 7, 4),  // an impossible grade
    };
    const TProgressStatistics statistics(input);
    EXPECT_EQ(statistics.TrueRecall().Reviews, 3);
    EXPECT_EQ(statistics.TrueRecall().Recalled, 2);
    const auto& days = statistics.ReviewsByDay();
    EXPECT_EQ(days[29], (TProgressStatistics::TGradeCounts{1, 0, 0}));
    EXPECT_EQ(days[28], (TProgressStatistics::TGradeCounts{1, 0, 0}));
    EXPECT_EQ(days[27], (TProgressStatistics::TGradeCounts{0, 0, 1}));
    EXPECT_EQ(days[0], (TProgressStatistics::TGradeCounts{0, 1, 0}));
}

TEST(ProgressStatisticsTest, PredictedRecallTakesWholeDaysSinceTheLastReview)
{
    TProgressInput input = Deck(At(3, 10, 10), TCardDirection::Reversed);
    input.States[7]->LastReview = At(3, 9, 3, 59); // card 8: the day before yesterday
    input.States[0]->LastReview = At(3, 10, 4);    // card 1: today
    input.Recall = [](const TCardStateRow&, double elapsedDays) { return elapsedDays; };
    const TProgressStatistics statistics(input);
    ASSERT_TRUE(statistics.HasPredictedRecall());
    EXPECT_DOUBLE_EQ(statistics.PredictedRecall(), (2 + 0) / 2.0);
    EXPECT_FALSE(
        TProgressStatistics(Deck(At(3, 10, 10), TCardDirection::Forward)).HasPredictedRecall());
}

TEST(ProgressStatisticsTest, ImpossibleValuesCountAsNoRecord)
{
    const TCardStateRow good = State(1, TCardDirection::Forward, 10, At(3, 20, 12), 1);
    struct TCase
    {
        const char* Name;
        void (*Spoil)(TCardStateRow&);
    };
    const TCase cases[] = {
        {"stability not a number",
         [](TCardStateRow& row) { row.Stability = std::numeric_limits<double>::quiet_NaN(); }},
        {"negative stability", [](TCardStateRow& row) { row.Stability = -3; }},
        {"infinite difficulty",
         [](TCardStateRow& row) { row.Difficulty = std::numeric_limits<double>::infinity(); }},
        {"difficulty 50", [](TCardStateRow& row) { row.Difficulty = 50; }},
        {"negative lapses", [](TCardStateRow& row) { row.Lapses = -1; }},
        {"due in the year 3000", [](TCardStateRow& row)
         { row.Due = QDateTime(QDate(3000, 1, 1), QTime(0, 0), Zone).toMSecsSinceEpoch(); }},
    };
    EXPECT_TRUE(TProgressStatistics::IsUsable(good));
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        TCardStateRow spoilt = good;
        test.Spoil(spoilt);
        EXPECT_FALSE(TProgressStatistics::IsUsable(spoilt));
        TProgressInput input;
        input.DeckKeys = {Key(1)};
        input.States = {spoilt};
        input.Now = At(3, 10, 10);
        input.Zone = Zone;
        input.Recall = [](const TCardStateRow&, double) { return 1.0; };
        const TProgressStatistics statistics(input);
        EXPECT_EQ(statistics.Counts().New, 1);
        EXPECT_TRUE(statistics.Hardest().empty());
        EXPECT_FALSE(statistics.HasPredictedRecall());
    }
}

TEST(ProgressStatisticsTest, LearningDaysAcrossAClockChange)
{
    // Central Europe moves the clock from 02:00 to 03:00 on 29 March 2026: that day's start
    // at 04:00 is 02:00 UTC, the day before's 03:00 UTC.
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        GTEST_SKIP() << "no time zone data";
    const std::int64_t now =
        QDateTime(QDate(2026, 3, 29), QTime(12, 0), berlin).toMSecsSinceEpoch();
    const TLearningDays days(now, berlin);
    const std::int64_t today =
        QDateTime(QDate(2026, 3, 29), QTime(2, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const std::int64_t yesterday =
        QDateTime(QDate(2026, 3, 28), QTime(3, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    EXPECT_EQ(days.DayStart(0), today);
    EXPECT_EQ(days.DayStart(-1), yesterday);
    EXPECT_EQ(days.DayOf(today), 0);
    EXPECT_EQ(days.DayOf(today - 1), -1);
    EXPECT_EQ(days.DayOf(yesterday - 1), -2);
    // Far outside the table the zone itself is asked.
    const std::int64_t old = QDateTime(QDate(2020, 3, 29), QTime(4, 0), berlin).toMSecsSinceEpoch();
    EXPECT_EQ(days.DayOf(old), -int(QDate(2020, 3, 29).daysTo(QDate(2026, 3, 29))));
    EXPECT_EQ(days.DayOf(old - 1), days.DayOf(old) - 1);
    EXPECT_EQ(
        days.DayStart(-2000),
        QDateTime(QDate(2026, 3, 29).addDays(-2000), QTime(4, 0), berlin).toMSecsSinceEpoch());
}
