#pragma once

#include <array>
#include <cstdint>

// Which way a card is asked: its question first, or reversed, its answer as the question (the
// exam rule Reverse). The learner's record keeps the two directions' progress apart.
enum class TCardDirection : std::uint8_t
{
    Forward = 0,
    Reversed = 1
};

// Both directions, forward first.
constexpr std::array<TCardDirection, 2> CardDirections = {TCardDirection::Forward,
                                                          TCardDirection::Reversed};

// The direction the rule Reverse asks for, or a row's `reversed` column holds.
constexpr TCardDirection DirectionOf(bool reversed)
{
    return reversed ? TCardDirection::Reversed : TCardDirection::Forward;
}

// The direction that asks the other side.
constexpr TCardDirection Opposite(TCardDirection direction)
{
    return direction == TCardDirection::Forward ? TCardDirection::Reversed
                                                : TCardDirection::Forward;
}

// 0 forward, 1 reversed: a direction's place in a pair, and its value in the record.
constexpr int DirectionIndex(TCardDirection direction)
{
    return static_cast<int>(direction);
}
