#pragma once

#include "App_CardDirection.h"
#include "App_ProgressRecord.h"
#include "App_ProgressRows.h"

#include <QDate>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TLearningDays;

// What the statistics are computed from: the open deck's card keys, the record's rows and the
// moment they are seen at.
struct TProgressInput
{
    std::vector<TCardKey> DeckKeys; // one per card of the deck, in deck order
    // The state of each card in the direction looked at, at the place of its key; none for a
    // card without a record (the record's card-state query gives them so).
    std::vector<std::optional<TCardStateRow>> States;
    // Reviews of the deck's cards; only those of the last HistoryDays days are looked at.
    std::vector<TReviewRow> Reviews;
    TCardDirection Direction = TCardDirection::Forward; // the direction looked at
    std::int64_t Now = 0;                               // Unix ms
    QTimeZone Zone = QTimeZone::systemTimeZone();
    // The memory model's recall probability after elapsed days at a stability.
    std::function<double(const TCardStateRow& state, double elapsedDays)> Recall;
};

// Cards that share a key (the same question in the same deck) share one record: beyond Cards,
// each counts once, as the exam's result lines count them (TRecordTally).
struct TDeckCounts
{
    int Cards = 0;
    int New = 0;      // no usable record in this direction
    int Learning = 0; // stability under KnownStability days
    int Known = 0;
    int DueToday = 0; // due by the next 04:00
    int DueWeek = 0;  // due by the 04:00 seven days on
    int Lapsed = 0;   // retried at least once
    int Records = 0;  // distinct keys
};

struct TRecallRate
{
    int Reviews = 0;
    int Recalled = 0;
    bool HasRate() const { return Reviews > 0; }
    double Rate() const { return HasRate() ? double(Recalled) / Reviews : 0.0; }
};

struct THardCard
{
    int CardIndex = 0; // the deck card that first holds the key
    int Lapses = 0;
    double Difficulty = 0;
    std::int64_t LastReview = 0;
    std::int64_t Due = 0;
};

// The figures of the Progress window, computed once from plain rows. Rows that hold
// impossible values count as no record, as they do for the exam.
class TProgressStatistics
{
public:
    static constexpr int ForecastDays = 30;
    static constexpr int HistoryDays = 30;
    static constexpr int HardestCount = 20;
    static constexpr int Grades = 4;
    static constexpr double KnownStability = 21;
    // Upper bounds in days of the stability classes; the last class has none.
    static constexpr std::array<double, 7> StabilityBounds = {1, 3, 7, 21, 90, 365, 1095};

    using TGradeCounts = std::array<int, Grades>;

    explicit TProgressStatistics(const TProgressInput& input);

    // The calendar date on which today began (at 04:00).
    QDate Today() const { return FToday; }
    const TDeckCounts& Counts() const { return FCounts; }
    // Reviews after at least a day, not graded Again, over the last HistoryDays days.
    const TRecallRate& TrueRecall() const { return FTrueRecall; }
    // The mean predicted recall of the reviewed cards now; HasPredictedRecall false when none.
    bool HasPredictedRecall() const { return FPredictedCards > 0; }
    double PredictedRecall() const;
    // Cards falling due on each of the next ForecastDays days; today's holds the overdue.
    const std::array<int, ForecastDays>& Forecast() const { return FForecast; }
    // Reviews of each day, oldest first (the last is today), by grade 1 to 3.
    const std::array<TGradeCounts, HistoryDays>& ReviewsByDay() const { return FReviewsByDay; }
    // Cards in each stability class (StabilityBounds.size() + 1 classes).
    const std::vector<int>& StabilityClasses() const { return FStability; }
    // The cards with lapses, most lapses first, then the highest difficulty; at most
    // HardestCount.
    const std::vector<THardCard>& Hardest() const { return FHardest; }

    static bool IsUsable(const TCardStateRow& row);
    static bool IsUsable(const TReviewRow& row);

private:
    void CountCard(const TCardStateRow* state, const TLearningDays& days,
                   const TProgressInput& input);
    // The learning day of a due time, as the exam takes it; ForecastDays beyond the forecast.
    static int DueDay(std::int64_t due, const TLearningDays& days);
    void CountReviews(const TProgressInput& input, const TLearningDays& days);
    void PickHardest(std::vector<THardCard>& reviewed, const std::vector<TCardKey>& keys);

    QDate FToday;
    TDeckCounts FCounts;
    TRecallRate FTrueRecall;
    double FRecallSum = 0;
    int FPredictedCards = 0;
    std::array<int, ForecastDays> FForecast{};
    std::array<TGradeCounts, HistoryDays> FReviewsByDay{};
    std::vector<int> FStability;
    std::vector<THardCard> FHardest;
};
