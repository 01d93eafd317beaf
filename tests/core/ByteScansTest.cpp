#include "Tovi_bytescans.h"
#include "Tovi_linebreaks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The plain answer the fast search must agree with.
std::size_t Expected(const std::string& text, std::size_t from, const std::string& bytes)
{
    const std::size_t found = text.find_first_of(bytes, from);
    return found == std::string::npos ? text.size() : found;
}

// Every length around the 8- and 16-byte steps, every start, and the byte at every place,
// with bytes that differ from the searched ones only in their top bit around it.
TEST(ByteScans, FindAnyOfAgreesWithAPlainSearchAtEveryPlace)
{
    for (std::size_t size = 0; size <= 40; ++size)
        for (std::size_t place = 0; place <= size; ++place)
        {
            std::string text(size, '\x8d');
            if (place < size)
                text[place] = place % 2 ? '\r' : '\n';
            for (std::size_t from = 0; from <= size; ++from)
            {
                ASSERT_EQ((FindAnyOf<'\r', '\n'>(text, from)), Expected(text, from, "\r\n"))
                    << size << " " << place << " " << from;
                ASSERT_EQ(FindAnyOf<'='>(text, from), Expected(text, from, "="));
            }
        }
}

TEST(ByteScans, TheFirstOfSeveralIsFound)
{
    const std::string text = "a=b\x0a\x8a\x0d\x3d" + std::string(20, 'x') + "\r\n=";
    for (std::size_t from = 0; from <= text.size(); ++from)
    {
        EXPECT_EQ((FindAnyOf<'\r', '\n'>(text, from)), Expected(text, from, "\r\n")) << from;
        EXPECT_EQ(FindAnyOf<'='>(text, from), Expected(text, from, "=")) << from;
    }
}

struct TBreakCase
{
    const char* Text;
    std::size_t Break;
    std::size_t After;
};

TEST(LineBreakFinder, CrLfIsOneBreakAndLfCrTwo)
{
    for (const TBreakCase& c :
         {TBreakCase{"ab\r\ncd", 2, 4}, TBreakCase{"ab\n\rcd", 2, 3}, TBreakCase{"ab\rcd", 2, 3},
          TBreakCase{"ab", 2, 2}, TBreakCase{"ab\r", 2, 3}, TBreakCase{"", 0, 0}})
    {
        const TLineBreakFinder finder(c.Text);
        const std::size_t found = finder.Next(0);
        EXPECT_EQ(found, c.Break) << c.Text;
        EXPECT_EQ(finder.After(found), c.After) << c.Text;
    }
}
} // namespace
