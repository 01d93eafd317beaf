#include "Tovi_compacttexts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
using namespace std::string_literals;

// Bytes that differ from text to text and hold NULs and bytes with the top bit set, which a
// record's length prefix must not take for its own.
std::string Pattern(std::size_t length, unsigned seed)
{
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>((i * 131 + seed * 7) & 0xff);
    return text;
}

// Room for records that borrowed texts point into, aligned as records need.
std::unique_ptr<char[]> Buffer(std::size_t size)
{
    auto buffer = std::make_unique<char[]>(size);
    std::memset(buffer.get(), '#', size);
    return buffer;
}

// A buffer holding the record of the value, for texts that borrow it.
std::unique_ptr<char[]> RecordOf(std::string_view value)
{
    auto buffer = std::make_unique<char[]>(TCompactText::RecordSize(value.size()));
    TCompactText::WriteRecord(buffer.get(), value);
    return buffer;
}

TEST(CompactText, EmptyTextHoldsNothing)
{
    const TCompactText texts[] = {TCompactText(), TCompactText(""), TCompactText(std::string()),
                                  TCompactText(std::string_view())};
    for (const TCompactText& text : texts)
    {
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.size(), 0u);
        EXPECT_EQ(text.View(), "");
        EXPECT_EQ(text.ToString(), "");
    }
    // A single NUL is a text, not the empty one.
    const auto buffer = Buffer(8);
    TCompactText::WriteRecord(buffer.get(), "\0"s);
    const TCompactText nuls[] = {TCompactText("\0"s), TCompactText::Borrow(buffer.get())};
    for (const TCompactText& nul : nuls)
    {
        EXPECT_FALSE(nul.empty());
        EXPECT_EQ(nul.View(), "\0"s);
    }
}

// Around each length where the length prefix grows by a byte, and a text of several hundred KB;
// the empty text has no record at all.
class CompactTextLengths : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(CompactTextLengths, OwnedTextsReadBackExactly)
{
    const std::string text = Pattern(GetParam(), 1);
    const TCompactText owned(text);
    EXPECT_EQ(owned.size(), text.size());
    EXPECT_TRUE(owned == text);
    EXPECT_FALSE(owned.empty());
}

// A deck's values are packed into the text they are read from: the record starts before the
// value, at it, or (after a short key) a little before it, so both may overlap.
TEST_P(CompactTextLengths, RecordsWrittenOverTheirOwnTextReadBackExactly)
{
    const std::size_t length = GetParam();
    const std::string text = Pattern(length, 2);
    const std::size_t recordSize = TCompactText::RecordSize(length);
    for (const std::size_t valueOffset : {std::size_t(0), std::size_t(1), std::size_t(6)})
    {
        SCOPED_TRACE(valueOffset);
        // Guard bytes before the record and after whatever the record or the value covers.
        const std::size_t at = 16;
        const std::size_t used = std::max(recordSize, valueOffset + length);
        const auto buffer = Buffer(at + used + 16);
        std::memcpy(buffer.get() + at + valueOffset, text.data(), length);
        char* const end = TCompactText::WriteRecord(
            buffer.get() + at, std::string_view(buffer.get() + at + valueOffset, length));
        EXPECT_EQ(end, buffer.get() + at + recordSize);
        const TCompactText borrowed = TCompactText::Borrow(buffer.get() + at);
        EXPECT_TRUE(borrowed == text);
        EXPECT_EQ(std::string_view(buffer.get(), at), std::string(at, '#'));
        EXPECT_EQ(std::string_view(buffer.get() + at + used, 16), std::string(16, '#'));
    }
}

INSTANTIATE_TEST_SUITE_P(PrefixBoundaries, CompactTextLengths,
                         ::testing::Values(1u, 2u, 127u, 128u, 129u, 16383u, 16384u, 16385u,
                                           (1u << 21) - 1, 1u << 21, 300000u));

TEST(CompactText, CopiesOwnTheirBytesAndOutliveTheRecordTheyCameFrom)
{
    const std::string longText = Pattern(1000, 3);
    auto buffer = RecordOf(longText);
    const TCompactText borrowed = TCompactText::Borrow(buffer.get());
    const TCompactText copied(borrowed);
    TCompactText assigned("previous owned text");
    assigned = borrowed;
    TCompactText fromOwned;
    fromOwned = assigned;
    std::memset(buffer.get(), 0, TCompactText::RecordSize(longText.size()));
    buffer.reset();
    EXPECT_TRUE(copied == longText);
    EXPECT_TRUE(assigned == longText);
    EXPECT_TRUE(fromOwned == longText);
}

TEST(CompactText, MovesHandOnTheTextAndLeaveTheSourceEmpty)
{
    const std::string value = Pattern(300, 4);
    const auto buffer = RecordOf(value);
    TCompactText sources[] = {TCompactText(value), TCompactText::Borrow(buffer.get())};
    for (TCompactText& source : sources)
    {
        TCompactText moved(std::move(source));
        EXPECT_TRUE(source.empty());
        EXPECT_TRUE(moved == value);

        TCompactText target("replaced");
        target = std::move(moved);
        EXPECT_TRUE(moved.empty());
        EXPECT_TRUE(target == value);

        TCompactText other("other");
        swap(target, other);
        EXPECT_EQ(target.View(), "other");
        EXPECT_TRUE(other == value);
    }
}

TEST(CompactText, SelfAssignmentKeepsTheText)
{
    const std::string value = Pattern(200, 5);
    const auto buffer = RecordOf(value);
    TCompactText texts[] = {TCompactText(value), TCompactText::Borrow(buffer.get())};
    for (TCompactText& text : texts)
    {
        // Through a reference, as a self-assignment happens in real code.
        TCompactText& same = text;
        text = same;
        EXPECT_TRUE(text == value);
        text = std::move(same);
        EXPECT_TRUE(text == value);
    }
}

TEST(CompactText, ManyRecordsPackedSideBySideKeepTheirBytes)
{
    // Records of every odd and even length, each at the next aligned position after the one
    // before, with now and then one whose length needs a prefix of three bytes. A borrowed
    // text must never pass for an owned one, or its destructor frees the buffer's bytes.
    std::vector<std::string> expected;
    std::size_t size = 0;
    for (unsigned i = 0; i < 40000; ++i)
    {
        expected.push_back(Pattern(i % 1000 == 999 ? 16384 + i : 1 + i % 300, i));
        size += TCompactText::RecordSize(expected.back().size()) + TCompactText::RecordAlignment;
    }
    const auto buffer = Buffer(size);
    std::vector<TCompactText> texts;
    char* at = buffer.get();
    for (const std::string& text : expected)
    {
        char* const end = TCompactText::WriteRecord(at, text);
        texts.push_back(TCompactText::Borrow(at));
        at += (end - at + TCompactText::RecordAlignment - 1) / TCompactText::RecordAlignment *
              TCompactText::RecordAlignment;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(texts[i] == expected[i]) << "text " << i << " of length " << expected[i].size();
    texts.clear();
    EXPECT_EQ(TCompactText::Borrow(buffer.get()).View(), expected.front());
}
} // namespace
