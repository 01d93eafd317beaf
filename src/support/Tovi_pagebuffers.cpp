/*
 * Each buffer owns one anonymous private mapping: the constructor maps it, Truncate unmaps whole
 * pages from its end, and the destructor unmaps what is left. Moves go through Swap, so a
 * moved-from buffer ends up empty.
 */
#include "Tovi_pagebuffers.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

TPageBuffer::TPageBuffer(std::size_t capacity)
{
    if (capacity == 0)
        return;
    void* data = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    FData = static_cast<char*>(data);
    FCapacity = capacity;
}

TPageBuffer::~TPageBuffer()
{
    if (FData != nullptr)
        ::munmap(FData, FCapacity);
}

TPageBuffer::TPageBuffer(TPageBuffer&& other) noexcept
{
    Swap(other);
}

TPageBuffer& TPageBuffer::operator=(TPageBuffer&& other) noexcept
{
    // The old mapping ends up in taken after the swap and is unmapped when taken goes.
    TPageBuffer taken(std::move(other));
    Swap(taken);
    return *this;
}

void TPageBuffer::Truncate(std::size_t size) noexcept
{
    if (size >= FCapacity)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: with 4096-byte pages, size 5000 keeps 8192 bytes, so a capacity
    // of 16384 gives back 8192. If munmap fails, the capacity stays as it was.
    const std::size_t kept = (size + page - 1) / page * page;
    if (kept < FCapacity && ::munmap(FData + kept, FCapacity - kept) == 0)
        FCapacity = kept;
    if (FCapacity == 0)
        FData = nullptr;
    if (FSize > size)
        FSize = size;
}

void TPageBuffer::Swap(TPageBuffer& other) noexcept
{
    std::swap(FData, other.FData);
    std::swap(FSize, other.FSize);
    std::swap(FCapacity, other.FCapacity);
}
