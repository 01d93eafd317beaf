#pragma once

#include "App_CardDirection.h"
#include "App_ProgressStatistics.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TFsrs;
class TProgressRecord;

// Reads the record for the Progress window: the cards' states through the record's own query
// (the one the exam's due list is made from), at the same time as the reviews. Raises
// EProgressError with what could not be read.
class TProgressReader
{
public:
    explicit TProgressReader(const TProgressRecord& record);

    // The figures of the cards in one direction at the time given.
    TProgressStatistics Statistics(std::span<const TCardKey> keys, TCardDirection direction,
                                   std::int64_t now, const TFsrs& fsrs) const;
    // The reviews of these cards in both directions from the time given on, oldest first.
    std::vector<TReviewRow> Reviews(std::span<const TCardKey> keys, std::int64_t from = 0) const;

private:
    std::vector<TReviewRow> ReadReviews(std::span<const TCardKey> keys, std::int64_t from,
                                        std::optional<TCardDirection> direction) const;
    [[noreturn]] void Fail(const std::string& what) const;
    void CheckExists() const;

    const TProgressRecord& FRecord;
};
