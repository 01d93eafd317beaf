#pragma once

#include "App_ProgressRecord.h"

#include <QTimeZone>

#include <cstdint>
#include <string>
#include <vector>

// The review history as the FSRS optimizer reads it: one line per review, both directions,
// card_id,review_time,review_rating,review_state,review_duration (times in ms).
class TReviewExport
{
public:
    static constexpr const char* Header =
        "card_id,review_time,review_rating,review_state,review_duration";

    // A stable positive id below 2^63 from the key's first 61 bits and the direction, so that
    // the two directions of a card are two cards.
    static std::int64_t CardId(const TCardKey& key, bool reversed);
    // The CSV text, lines ending in CR LF, reviews in time order. review_state is 0 for a
    // card's first review, 1 for a review on the same day (from 04:00) as the one before it,
    // 2 otherwise. Rows with impossible values are left out.
    static std::string Text(std::vector<TReviewRow> reviews,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
    // Writes the text safely; false when the file could not be written.
    static bool WriteToFile(const std::string& fileName, const std::vector<TReviewRow>& reviews,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
};
