#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"

#include <cstdint>

// One row of the record's card table: where one card stands in one direction.
struct TCardStateRow
{
    TCardKey Key{};
    TCardDirection Direction = TCardDirection::Forward;
    double Stability = 0;        // days
    double Difficulty = 0;       // 1 to 10
    std::int64_t LastReview = 0; // Unix ms
    std::int64_t Due = 0;        // Unix ms
    int Reps = 0;
    int Lapses = 0;
};
