#include "App_Cards.h"
#include "App_Data.h"
#include "TempFolder.h"
#include "Tovi_programfiles.h"

#include <QString>
#include <gtest/gtest.h>

namespace
{
// UTF-16 bytes of an ASCII or Latin-1 text, with the mark first.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text)
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const char* const TwoCards = "[About]\r\nTitle=Caf\xC3\xA9\r\n"
                             "[Card]\r\nQuestion.Text=Q1\r\n[Card]\r\nQuestion.Text=Q2\r\n";
const char16_t* const TwoCardsUtf16 =
    u"[About]\r\nTitle=Caf\u00E9\r\n"
    u"[Card]\r\nQuestion.Text=Q1\r\n[Card]\r\nQuestion.Text=Q2\r\n";

struct TFileCase
{
    const char* Name;
    std::string Bytes;
    TTextEncoding Encoding;
    const char* Title;
    int Cards;
};

class DeckEncodings : public ::testing::TestWithParam<TFileCase>
{
};

TEST_P(DeckEncodings, FirstSectionSurvivesAndEncodingIsNamed)
{
    const TFileCase& c = GetParam();
    TTempFolder folder;
    TNimbaDeck deck;
    deck.LoadFromFile(folder.Write("deck.txt", c.Bytes));
    EXPECT_EQ(deck.About().Title, c.Title);
    EXPECT_EQ(deck.Cards().Count(), c.Cards);
    EXPECT_EQ(deck.GetEncoding(), c.Encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeckEncodings,
    ::testing::Values(
        TFileCase{"Plain", TwoCards, TTextEncoding::Bytes, "Caf\xC3\xA9", 2},
        TFileCase{"Utf8Mark", std::string("\xEF\xBB\xBF") + TwoCards, TTextEncoding::Utf8,
                  "Caf\xC3\xA9", 2},
        TFileCase{"Utf8MarkCardFirst",
                  "\xEF\xBB\xBF[Card]\r\nQuestion.Text=Q1\r\n[Card]\r\nQuestion.Text=Q2\r\n",
                  TTextEncoding::Utf8, "", 2},
        TFileCase{"Utf16LE", Utf16(TwoCardsUtf16, false), TTextEncoding::Utf16LE, "Caf\xC3\xA9", 2},
        TFileCase{"Utf16BE", Utf16(TwoCardsUtf16, true), TTextEncoding::Utf16BE, "Caf\xC3\xA9", 2},
        // A pair becomes one four-byte character; a lone surrogate the replacement character.
        TFileCase{"Utf16Surrogates", Utf16(u"[About]\r\nTitle=\U0001F600\xD800!", false),
                  TTextEncoding::Utf16LE, "\xF0\x9F\x98\x80\xEF\xBF\xBD!", 0},
        // A NUL ends the text also when it is a UTF-16 unit.
        TFileCase{"Utf16Nul", Utf16(std::u16string(u"[About]\r\nTitle=T\0[Card]", 22), false),
                  TTextEncoding::Utf16LE, "T", 0},
        // Windows-1252 bytes stay as they are in the deck.
        TFileCase{"Windows1252", "[About]\r\nTitle=Caf\xE9 au lait\x92s price?\r\n",
                  TTextEncoding::Bytes, "Caf\xE9 au lait\x92s price?", 0}),
    [](const ::testing::TestParamInfo<TFileCase>& info) { return info.param.Name; });

struct TShownCase
{
    const char* Name;
    std::string Bytes;
    const char* Shown; // UTF-8
};

class ShownText : public ::testing::TestWithParam<TShownCase>
{
};

// The text that the window and the clipboard get: never U+FFFD for a byte the text holds.
TEST_P(ShownText, EachLineIsUtf8OrWindows1252)
{
    EXPECT_EQ(TextToQt(GetParam().Bytes), QString::fromUtf8(GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShownText,
    ::testing::Values(
        TShownCase{"Ascii", "Q. 2 + 2 = ?", "Q. 2 + 2 = ?"},
        TShownCase{"Utf8", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        TShownCase{"Windows1252", "Caf\xE9 au lait\x92s price?",
                   "Caf\xC3\xA9 au lait\xE2\x80\x99s price?"},
        TShownCase{"EuroAndFreeCodes", "\x80\x81\x9F\xFF", "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF"},
        // Each line on its own: a UTF-8 title beside a Windows-1252 description.
        TShownCase{"MixedLines", "Caf\xC3\xA9\r\n\r\nna\xEFve\r\n",
                   "Caf\xC3\xA9\r\n\r\nna\xC3\xAFve\r\n"},
        TShownCase{"InvalidUtf8InValidText", "\xC3\xA9t\xC3", "\xC3\x83\xC2\xA9t\xC3\x83"},
        TShownCase{"LoneCarriageReturns", "\xE9\r\xC3\xA9\n\xE9", "\xC3\xA9\r\xC3\xA9\n\xC3\xA9"}),
    [](const ::testing::TestParamInfo<TShownCase>& info) { return info.param.Name; });

TEST(ShownText, LongLineIsCutWithItsLength)
{
    const std::string line = "Q. " + std::string(20, 'x');
    EXPECT_EQ(TextToQt(line + "\r\nA. y", 10),
              QString::fromUtf8("Q. xxxxxxx\xE2\x80\xA6 (23 characters in all)\r\nA. y"));
    // Characters, not bytes: the cut never splits one.
    EXPECT_EQ(TextToQt("\xC3\xA9\xC3\xA9\xC3\xA9", 2),
              QString::fromUtf8("\xC3\xA9\xC3\xA9\xE2\x80\xA6 (3 characters in all)"));
    EXPECT_EQ(TextToQt("\xC3\xA9\xC3\xA9", 2), QString::fromUtf8("\xC3\xA9\xC3\xA9"));
    // Counted eight bytes at a time, with a rest: 9 two-byte and 3 one-byte characters.
    const std::string mixed = "ab" + std::string(9 * 2, '\0') + "c";
    std::string text = mixed;
    for (std::size_t i = 2; i < 20; i += 2)
        text.replace(i, 2, "\xC3\xA9");
    EXPECT_TRUE(TextToQt(text, 1).endsWith("(12 characters in all)"));
}
} // namespace
