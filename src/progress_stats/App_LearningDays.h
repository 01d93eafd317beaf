#pragma once

#include <QTimeZone>

#include <cstdint>
#include <vector>

// The learner's days as the record counts them: a day runs from 04:00 to 04:00 local time, so
// that a late evening's reviews belong to the evening's day. Numbers days relative to the day
// that holds a given moment ("today" is 0, yesterday -1). Times near today are placed by a
// table of day starts, so that a million of them cost no time-zone conversions.
class TLearningDays
{
public:
    static constexpr std::int64_t DayMs = 24 * 60 * 60 * 1000;

    TLearningDays(std::int64_t nowMs, const QTimeZone& zone);

    // The day holding the moment, relative to today.
    int DayOf(std::int64_t ms) const;
    // When the day of that number starts, in Unix ms (DayStart(1): the next 04:00).
    std::int64_t DayStart(int day) const;
    // The calendar date of today's start.
    QDate GetToday() const { return FToday; }

private:
    // Ten years back: the last reviews of nearly any record fall within.
    static constexpr int FirstTabled = -3660;
    static constexpr int LastTabled = 40;

    int DayOfByZone(std::int64_t ms) const;
    std::int64_t DayStartByZone(int day) const;

    QTimeZone FZone;
    QDate FToday;
    // Day starts from FirstTabled to LastTabled + 1.
    std::vector<std::int64_t> FStarts;
};
