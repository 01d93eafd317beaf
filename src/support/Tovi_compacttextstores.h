#pragma once

#include "Tovi_compacttexts.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Packs texts into large blocks and hands out texts that borrow them: a million texts cost a
// few allocations, and their bytes lie together in the order they were added. The blocks live
// until the store is destroyed, so the store must outlive every text it handed out.
class TCompactTextStore
{
public:
    TCompactTextStore() = default;
    TCompactTextStore(const TCompactTextStore&) = delete;
    TCompactTextStore& operator=(const TCompactTextStore&) = delete;

    // The empty text for the empty text; otherwise a text borrowing a copy made in the store.
    TCompactText Add(std::string_view text);

    void Swap(TCompactTextStore& other) noexcept;

private:
    struct TBlock
    {
        std::unique_ptr<char[]> Bytes;
        std::size_t Used;
        std::size_t Capacity;
    };

    static constexpr std::size_t MinBlock = 64 * 1024;

    void AddBlock(std::size_t capacity);

    std::vector<TBlock> FBlocks;
};
