/*
 * Checks a page-backed byte buffer. An empty buffer holds nothing, and a size set past the
 * capacity is held to it. A move hands over the same memory and leaves the source with no
 * capacity. Truncate keeps the first bytes and shrinks the capacity to the whole pages that still
 * hold them.
 */
#include "Tovi_pagebuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <utility>

namespace
{
TEST(PageBuffer, HoldsItsBytesAndMovesThemWithoutCopies)
{
    TPageBuffer empty;
    EXPECT_EQ(empty.View(), "");
    EXPECT_EQ(TPageBuffer(0).Capacity(), 0u);

    TPageBuffer buffer(10);
    std::memcpy(buffer.Data(), "0123456789", 10);
    buffer.SetSize(20);
    EXPECT_EQ(buffer.View(), "0123456789") << "the size stays within the capacity";
    const char* const data = buffer.Data();
    TPageBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.Data(), data);
    EXPECT_EQ(buffer.Capacity(), 0u);
    buffer = std::move(moved);
    EXPECT_EQ(buffer.View(), "0123456789");
}

// The pages after the bytes kept go back; the bytes kept stay as they were.
TEST(PageBuffer, TruncateKeepsTheFirstBytesAndGivesWholePagesBack)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const std::size_t kept : {page * 3, page * 2 + 1, page, std::size_t(1), std::size_t(0)})
    {
        TPageBuffer buffer(page * 3);
        std::memset(buffer.Data(), 'x', page * 3);
        buffer.SetSize(page * 3);
        buffer.Truncate(kept);
        EXPECT_EQ(buffer.Size(), kept);
        // The capacity is the kept size rounded up to whole pages. With 4096-byte pages, keeping
        // 4097 bytes leaves 8192, keeping 1 leaves 4096 and keeping 0 leaves 0.
        EXPECT_EQ(buffer.Capacity(), (kept + page - 1) / page * page);
        EXPECT_EQ(buffer.View(), std::string(kept, 'x'));
    }
}
} // namespace
