#include "App_BatchShuffler.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace
{
// The 32-bit words of the key a 64-bit seed stands for, through the PCG32 steps the reference
// takes to spread the seed.
std::array<std::uint32_t, 8> KeyFromSeed(std::uint64_t state)
{
    std::array<std::uint32_t, 8> key{};
    for (std::uint32_t& word : key)
    {
        state = state * 6364136223846793005ULL + 11634580027462260723ULL;
        const auto shifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
        word = std::rotr(shifted, static_cast<int>(state >> 59));
    }
    return key;
}

void QuarterRound(std::array<std::uint32_t, 16>& x, int a, int b, int c, int d)
{
    x[a] += x[b], x[d] = std::rotl(x[d] ^ x[a], 16);
    x[c] += x[d], x[b] = std::rotl(x[b] ^ x[c], 12);
    x[a] += x[b], x[d] = std::rotl(x[d] ^ x[a], 8);
    x[c] += x[d], x[b] = std::rotl(x[b] ^ x[c], 7);
}

// The smallest product m (m + 1) ... that fits in 32 bits when one more factor would not, and
// the number of its factors: one draw below it gives that many indices.
std::pair<std::uint32_t, int> Chunk(std::uint32_t m)
{
    std::uint64_t product = m;
    std::uint64_t next = std::uint64_t{m} + 1;
    while (product * next <= UINT32_MAX)
        product *= next++;
    return {static_cast<std::uint32_t>(product), static_cast<int>(next - m)};
}
} // namespace

TBatchShuffler::TBatchShuffler(std::uint64_t seed)
{
    FState = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    const std::array<std::uint32_t, 8> key = KeyFromSeed(seed);
    std::copy(key.begin(), key.end(), FState.begin() + 4);
}

std::uint32_t TBatchShuffler::Next()
{
    if (FUsed == FBlock.size())
    {
        FBlock = FState;
        for (int round = 0; round < 6; ++round)
        {
            QuarterRound(FBlock, 0, 4, 8, 12), QuarterRound(FBlock, 1, 5, 9, 13);
            QuarterRound(FBlock, 2, 6, 10, 14), QuarterRound(FBlock, 3, 7, 11, 15);
            QuarterRound(FBlock, 0, 5, 10, 15), QuarterRound(FBlock, 1, 6, 11, 12);
            QuarterRound(FBlock, 2, 7, 8, 13), QuarterRound(FBlock, 3, 4, 9, 14);
        }
        for (std::size_t i = 0; i < FBlock.size(); ++i)
            FBlock[i] += FState[i];
        // The block counter takes two words.
        if (++FState[12] == 0)
            ++FState[13];
        FUsed = 0;
    }
    return FBlock[FUsed++];
}

std::uint32_t TBatchShuffler::Below(std::uint32_t bound)
{
    const std::uint64_t product = std::uint64_t{Next()} * bound;
    auto result = static_cast<std::uint32_t>(product >> 32);
    const auto low = static_cast<std::uint32_t>(product);
    // Where the first draw may be biased, a second one decides whether to round up.
    if (low > 0U - bound)
    {
        const auto high = static_cast<std::uint32_t>((std::uint64_t{Next()} * bound) >> 32);
        result += low + high < low;
    }
    return result;
}

void TBatchShuffler::Shuffle(std::vector<std::size_t>& values)
{
    if (values.size() <= 1)
        return;
    // Position i swaps with one of 0 to i; several such choices come from one draw.
    std::uint32_t chunk = 0;
    int left = 1;
    for (std::uint32_t i = 0; i < values.size(); ++i)
    {
        const std::uint32_t choices = i + 1;
        if (left == 0)
        {
            const auto [bound, count] = Chunk(choices);
            chunk = Below(bound);
            left = count;
        }
        --left;
        std::uint32_t index = chunk;
        if (left != 0)
            index = chunk % choices, chunk /= choices;
        std::swap(values[i], values[index]);
    }
}
