#include "Tovi_compacttextstores.h"

#include "Tovi_hugepages.h"

#include <algorithm>
#include <utility>

namespace
{
std::size_t Aligned(std::size_t size)
{
    constexpr std::size_t alignment = TCompactText::RecordAlignment;
    return (size + alignment - 1) / alignment * alignment;
}
} // namespace

TCompactText TCompactTextStore::Add(std::string_view text)
{
    if (text.empty())
        return TCompactText();
    const std::size_t size = Aligned(TCompactText::RecordSize(text.size()));
    if (FBlocks.empty() || FBlocks.back().Capacity - FBlocks.back().Used < size)
    {
        // Each new block is at least as large as all before it, so blocks stay few; room never
        // used costs address space only.
        std::size_t total = 0;
        for (const TBlock& block : FBlocks)
            total += block.Capacity;
        AddBlock(std::max({size, total, MinBlock}));
    }
    TBlock& block = FBlocks.back();
    char* record = block.Bytes.get() + block.Used;
    TCompactText::WriteRecord(record, text);
    block.Used += size;
    return TCompactText::Borrow(record);
}

void TCompactTextStore::Swap(TCompactTextStore& other) noexcept
{
    FBlocks.swap(other.FBlocks);
}

void TCompactTextStore::AddBlock(std::size_t capacity)
{
    FBlocks.reserve(FBlocks.size() + 1);
    // Not cleared: only the bytes of the records are ever read.
    auto bytes = std::make_unique_for_overwrite<char[]>(Aligned(capacity));
    AdviseHugePages(bytes.get(), capacity);
    FBlocks.push_back(TBlock{std::move(bytes), 0, Aligned(capacity)});
}
