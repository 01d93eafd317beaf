#include "App_ReviewExport.h"

#include "App_LearningDays.h"
#include "App_ProgressRecord.h"
#include "App_ProgressStatistics.h"
#include "Tovi_wholefiles.h"

#include <algorithm>
#include <map>

namespace
{
// Where a card stands in its history, as the optimizer reads the export.
enum TReviewState
{
    New = 0,
    Learning = 1,
    Review = 2,
    Relearning = 3
};

struct TCardHistory
{
    std::int64_t Id = 0;
    int FirstDay = 0;
    bool Lapsed = false; // an Again on a later day, not yet passed
    std::int64_t LastId = 0;
};
} // namespace

std::string TReviewExport::Text(std::vector<TReviewRow> reviews, const QTimeZone& zone)
{
    std::erase_if(reviews,
                  [](const TReviewRow& row) { return !TProgressStatistics::IsUsable(row); });
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const TReviewRow& left, const TReviewRow& right)
                     { return left.Id < right.Id; });
    const TLearningDays days(reviews.empty() ? 0 : reviews.back().Id, zone);
    // By card and direction; numbered in the order of their first reviews.
    std::map<std::pair<TCardKey, TCardDirection>, TCardHistory> cards;
    std::string text = std::string(Header) + "\r\n";
    for (const TReviewRow& row : reviews)
    {
        const int day = days.DayOf(row.Id);
        const auto [card, first] = cards.try_emplace(
            {row.Key, row.Direction}, TCardHistory{std::int64_t(cards.size()) + 1, day});
        TCardHistory& history = card->second;
        // Forgotten since its review before, the card was learnt anew: so the converter cuts
        // its history there, as the program's own fit does.
        const bool restarts = !first && row.Forgotten >= history.LastId;
        if (restarts)
            history = {history.Id, day};
        history.LastId = row.Id;
        TReviewState state = Review;
        if (first || restarts)
            state = New;
        else if (day == history.FirstDay)
            state = Learning;
        else if (history.Lapsed)
            state = Relearning;
        // Relearning lasts from an Again after the first day until the next pass.
        constexpr int Again = 1;
        if (day != history.FirstDay)
            history.Lapsed = static_cast<int>(row.Grade) == Again;
        text += std::to_string(history.Id) + ',' + std::to_string(row.Id) + ',' +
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
