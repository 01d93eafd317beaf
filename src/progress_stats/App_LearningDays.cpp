/*
 * Converts Unix milliseconds to learning-day numbers relative to today, and day numbers back to
 * start times. Days from -3660 to 41 come from a table filled in the constructor by the same zone
 * conversion that handles days outside it, so both paths agree.
 */
#include "App_LearningDays.h"

#include "App_ProgressRecord.h"

#include <QDateTime>

#include <algorithm>

namespace
{
// The calendar date whose learning day holds the moment.
QDate LearningDate(std::int64_t ms, const QTimeZone& zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QDate date = local.date();
    // 03:30 local on 5 March is before the 04:00 start, so it falls on 4 March's day.
    return local.time().hour() < TProgressRecord::DayStartHour ? date.addDays(-1) : date;
}
} // namespace

TLearningDays::TLearningDays(std::int64_t nowMs, const QTimeZone& zone)
    : FZone(zone), FToday(LearningDate(nowMs, zone))
{
    // One start beyond LastTabled is stored, so that the last tabled day has an end.
    for (int day = FirstTabled; day <= LastTabled + 1; ++day)
        FStarts.push_back(DayStartByZone(day));
}

int TLearningDays::DayOf(std::int64_t ms) const
{
    if (ms < FStarts.front() || ms >= FStarts.back())
        return DayOfByZone(ms);
    // The first start after ms belongs to the next day. For ms equal to FStarts[0], that start is
    // at index 1, giving FirstTabled.
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), ms);
    return FirstTabled + static_cast<int>(after - FStarts.begin()) - 1;
}

std::int64_t TLearningDays::DayStart(int day) const
{
    if (day < FirstTabled || day > LastTabled + 1)
        return DayStartByZone(day);
    return FStarts[static_cast<std::size_t>(day - FirstTabled)];
}

int TLearningDays::DayOfByZone(std::int64_t ms) const
{
    return static_cast<int>(FToday.daysTo(LearningDate(ms, FZone)));
}

std::int64_t TLearningDays::DayStartByZone(int day) const
{
    // A 04:00 that a clock change skips starts the day at the first moment after the gap.
    const QDateTime start(FToday.addDays(day), QTime(TProgressRecord::DayStartHour, 0), FZone);
    return start.toMSecsSinceEpoch();
}
