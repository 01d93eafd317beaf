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

    // The CSV text, lines ending in CR LF, reviews in time order. Each card in each direction
    // is numbered 1, 2, ... in the order of its first review, so that the two directions of a
    // card are two cards and no spreadsheet loses digits. review_state is 0 for a card's first
    // review, 1 for its other reviews on that learning day (from 04:00), 3 (relearning) for
    // those after an Again on a later day until the next pass, 2 otherwise; the optimizer's
    // converter keeps a card's whole history only so. A card's first review after it was
    // forgotten is 0 again, and its history starts over from there, under the same number.
    // Rows with impossible values are left out.
    static std::string Text(std::vector<TReviewRow> reviews,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
    // Writes the text safely; false when the file could not be written.
    static bool WriteToFile(const std::string& fileName, const std::vector<TReviewRow>& reviews,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
};
