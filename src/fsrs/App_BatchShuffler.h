#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Shuffles the order of the training batches exactly as the reference optimizer does: the
// same ChaCha12 stream from the same 64-bit seed, and the same way of drawing each index from
// it. With a data set of a few thousand cards the fit depends visibly on the order of its
// batches, so the same reviews give the same fit here as there, not one equally likely.
class TBatchShuffler
{
public:
    explicit TBatchShuffler(std::uint64_t seed);

    void Shuffle(std::vector<std::size_t>& values);
    // The next 32 bits of the stream.
    std::uint32_t Next();

private:
    // Evenly in [0, bound).
    std::uint32_t Below(std::uint32_t bound);

    std::array<std::uint32_t, 16> FState{};
    std::array<std::uint32_t, 16> FBlock{};
    std::size_t FUsed = 16;
};
