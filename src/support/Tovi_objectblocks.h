#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Makes objects of one class in blocks of BlockSize, so that making and destroying a million of
// them costs a few hundred allocations. The objects keep their addresses and live until the
// store is cleared or destroyed, and each is found again by the order it was made in, so a
// list of them may hold that number rather than a pointer.
template <typename T> class TObjectBlocks
{
public:
    TObjectBlocks() = default;
    ~TObjectBlocks() { Clear(); }
    TObjectBlocks(const TObjectBlocks&) = delete;
    TObjectBlocks& operator=(const TObjectBlocks&) = delete;

    // Makes an object from the arguments; when its constructor fails nothing is kept.
    template <typename... TArgs> T* New(TArgs&&... args)
    {
        if (Room() == 0)
            AddBlock();
        TBlock& block = FBlocks.back();
        T* item =
            ::new (static_cast<void*>(block.Items + block.Used)) T(std::forward<TArgs>(args)...);
        ++block.Used;
        ++FMade;
        return item;
    }

    std::size_t Count() const { return FMade; }
    // The object made index-th, from 0; index must be below Count.
    T* At(std::size_t index) const { return FBlocks[index / BlockSize].Items + index % BlockSize; }
    // The order the object was made in; Count when it is not one of these.
    std::size_t IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < FBlocks.size(); ++i)
        {
            const TBlock& block = FBlocks[i];
            if (std::less_equal<const T*>()(block.Items, item) &&
                std::less<const T*>()(item, block.Items + block.Used))
                return i * BlockSize + static_cast<std::size_t>(item - block.Items);
        }
        return FMade;
    }

    // Hands every object to take, in the order they were made.
    template <typename TTake> void ForEach(TTake&& take) const
    {
        for (const TBlock& block : FBlocks)
            for (std::size_t i = 0; i < block.Used; ++i)
                take(block.Items + i);
    }

    // Destroys the objects, the latest first, and gives the blocks back.
    void Clear()
    {
        std::vector<TBlock> blocks;
        blocks.swap(FBlocks);
        FMade = 0;
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        {
            std::destroy_n(std::make_reverse_iterator(block->Items + block->Used), block->Used);
            std::allocator<T>().deallocate(block->Items, BlockSize);
        }
    }

    void Swap(TObjectBlocks& other) noexcept
    {
        FBlocks.swap(other.FBlocks);
        std::swap(FMade, other.FMade);
    }

private:
    struct TBlock
    {
        T* Items;
        std::size_t Used;
    };

    static constexpr std::size_t BlockSize = 4096;

    std::size_t Room() const { return FBlocks.empty() ? 0 : BlockSize - FBlocks.back().Used; }

    void AddBlock()
    {
        FBlocks.reserve(FBlocks.size() + 1);
        // Taken from the system as it is: room never used costs address space only, no memory.
        T* items = std::allocator<T>().allocate(BlockSize);
        FBlocks.push_back(TBlock{items, 0});
    }

    std::vector<TBlock> FBlocks;
    std::size_t FMade = 0;
};
