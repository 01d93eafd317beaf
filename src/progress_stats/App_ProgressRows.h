#pragma once

#include "App_CardKeys.h"

#include <cstdint>

// One row of the record's card table: where one card stands in one direction.
struct TCardStateRow
{
    TCardKey Key{};
    bool Reversed = false;
    double Stability = 0;        // days
    double Difficulty = 0;       // 1 to 10
    std::int64_t LastReview = 0; // Unix ms
    std::int64_t Due = 0;        // Unix ms
    int Reps = 0;
    int Lapses = 0;
};

// One row of the record's review table: one grade given, with the state it left.
struct TReviewEntry
{
    std::int64_t Id = 0; // Unix ms of the review, made unique
    TCardKey Key{};
    bool Reversed = false;
    int Grade = 0; // 1 again, 2 hard, 3 good, 4 easy
    int ElapsedDays = 0;
    std::int64_t Duration = 0; // ms from question to answer
    double Stability = 0;
    double Difficulty = 0;
    std::int64_t Due = 0;
};
