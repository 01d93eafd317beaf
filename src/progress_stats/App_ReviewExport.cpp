#include "App_ReviewExport.h"

#include "App_LearningDays.h"
#include "App_ProgressRecord.h"
#include "App_ProgressStatistics.h"
#include "Tovi_wholefiles.h"

#include <algorithm>
#include <unordered_map>

std::int64_t TReviewExport::CardId(const TCardKey& key, bool reversed)
{
    // 61 bits of the key, one of the direction, and one added: from 1 to 2^62.
    return static_cast<std::int64_t>(
        ((TOrderedKey::Of(key.data()).High >> 3) << 1 | (reversed ? 1 : 0)) + 1);
}

std::string TReviewExport::Text(std::vector<TReviewRow> reviews, const QTimeZone& zone)
{
    std::erase_if(reviews,
                  [](const TReviewRow& row) { return !TProgressStatistics::IsUsable(row); });
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const TReviewRow& left, const TReviewRow& right)
                     { return left.Id < right.Id; });
    const TLearningDays days(reviews.empty() ? 0 : reviews.back().Id, zone);
    std::unordered_map<std::int64_t, int> lastDay; // card id to the day of its last review
    std::string text = std::string(Header) + "\r\n";
    for (const TReviewRow& row : reviews)
    {
        const std::int64_t id = CardId(row.Key, row.Reversed);
        const int day = days.DayOf(row.Id);
        const auto [last, first] = lastDay.try_emplace(id, day);
        const int state = first ? 0 : last->second == day ? 1 : 2;
        last->second = day;
        text += std::to_string(id) + ',' + std::to_string(row.Id) + ',' +
                std::to_string(static_cast<int>(row.Grade)) + ',' + std::to_string(state) + ',' +
                std::to_string(row.Duration) + "\r\n";
    }
    return text;
}

bool TReviewExport::WriteToFile(const std::string& fileName, const std::vector<TReviewRow>& reviews,
                                const QTimeZone& zone)
{
    return TryWriteWholeFile(fileName, Text(reviews, zone));
}
