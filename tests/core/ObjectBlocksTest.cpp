#include "Tovi_objectblocks.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace
{
// Records its destruction; a negative number fails to construct.
class TRecorded
{
public:
    TRecorded(int number, std::vector<int>& destroyed) : Number(number), FDestroyed(destroyed)
    {
        if (number < 0)
            throw std::runtime_error("refused");
    }
    ~TRecorded() { FDestroyed.push_back(Number); }
    TRecorded(const TRecorded&) = delete;
    TRecorded& operator=(const TRecorded&) = delete;

    int Number;

private:
    std::vector<int>& FDestroyed;
};
} // namespace

// Objects keep their addresses across blocks and are found again by the order they were made
// in, a failed constructor keeps nothing, and every object is destroyed once, the latest
// first, by Clear or by the store that a swap gave them.
TEST(ObjectBlocks, ObjectsStayPutAndAreDestroyedOnceLatestFirst)
{
    constexpr std::size_t Made = 10000; // more than two blocks
    std::vector<int> destroyed;
    const TRecorded stranger(0, destroyed); // destroyed after the checks
    {
        TObjectBlocks<TRecorded> kept;
        {
            TObjectBlocks<TRecorded> store;
            std::vector<TRecorded*> made;
            for (int i = 0; i < static_cast<int>(Made); ++i)
                made.push_back(store.New(i, destroyed));
            EXPECT_THROW(store.New(-1, destroyed), std::runtime_error);
            for (std::size_t i = 0; i < Made; ++i)
            {
                EXPECT_EQ(made[i]->Number, static_cast<int>(i));
                EXPECT_EQ(store.At(i), made[i]);
                EXPECT_EQ(store.IndexOf(made[i]), i);
            }
            EXPECT_EQ(store.IndexOf(&stranger), store.Count());
            store.Swap(kept);
        }
        EXPECT_TRUE(destroyed.empty());
        kept.Clear();
        ASSERT_EQ(destroyed.size(), Made);
        EXPECT_EQ(destroyed.front(), static_cast<int>(Made) - 1);
        EXPECT_EQ(destroyed.back(), 0);
        kept.New(7, destroyed);
    }
    EXPECT_EQ(destroyed.back(), 7);
    EXPECT_EQ(destroyed.size(), Made + 1);
}
