#pragma once

#include <cstddef>
#include <string_view>

// Bytes in memory pages of their own, taken from the system when made and given back whole
// when the buffer goes. A deck's text is read into one: the kernel hands out the pages
// already cleared, so they are not cleared twice, and after parsing they never stay behind
// in the heap, where a freed block of that size would keep its memory.
class TPageBuffer
{
public:
    TPageBuffer() noexcept = default;
    // Room for that many bytes, none of them in use yet; raises std::bad_alloc.
    explicit TPageBuffer(std::size_t capacity);
    ~TPageBuffer();
    TPageBuffer(TPageBuffer&& other) noexcept;
    TPageBuffer& operator=(TPageBuffer&& other) noexcept;
    TPageBuffer(const TPageBuffer&) = delete;
    TPageBuffer& operator=(const TPageBuffer&) = delete;

    char* Data() noexcept { return FData; }
    std::size_t Size() const noexcept { return FSize; }
    std::size_t Capacity() const noexcept { return FCapacity; }
    // Sets how many bytes are in use, at most the capacity.
    void SetSize(std::size_t size) noexcept { FSize = size < FCapacity ? size : FCapacity; }
    std::string_view View() const noexcept { return std::string_view(FData, FSize); }

    // Keeps the first bytes only, up to that size, and gives the whole pages after them back.
    void Truncate(std::size_t size) noexcept;

    void Swap(TPageBuffer& other) noexcept;

private:
    char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};
