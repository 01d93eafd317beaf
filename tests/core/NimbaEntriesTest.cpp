/*
 * Tests the section-list text format. TNimbaEntries splits text into named sections of trimmed
 * lines, and TNimbaEntry reads and writes keys within one section. The list writes itself back,
 * loads from files and saves to files. The parsing cases cover trimming, comment lines, each kind
 * of line break, a NUL that ends the text, leading bytes before the first header, and very large
 * inputs. Extract and ExtractEach take out same-named sections in file order and leave the rest of
 * the list in its order; ExtractEach is checked against one-by-one extraction. The file tests
 * require that a failed load or save leaves the list unchanged, and that on a full disk the
 * previous file survives.
 */
#include "App_Data.h"
#include "DeckRoundTrip.h"
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "Tovi_autopointers.h"
#include "Tovi_exceptions.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
using TLines = std::vector<std::string>;

// The sections of a parsed list as (name, lines) pairs.
std::vector<std::pair<std::string, TLines>> Sections(const TNimbaEntries& entries)
{
    std::vector<std::pair<std::string, TLines>> sections;
    // Reads by index, so repeated names each appear, in list order.
    for (int i = 0; i < entries.Count(); ++i)
        sections.emplace_back(entries.Names(i), entries.Entries(i).Lines);
    return sections;
}

std::vector<std::pair<std::string, TLines>> Parse(std::string_view text)
{
    TNimbaEntries entries;
    entries.SetText(text);
    return Sections(entries);
}

struct TLineCase
{
    const char* Input;
    const char* Stored; // nullptr: the line is not stored
};

class SectionLines : public ::testing::TestWithParam<TLineCase>
{
};

// Each input line sits alone in a section S. Stored is the single line kept, or null when nothing
// is kept.
TEST_P(SectionLines, AreStoredTrimmedWithKeysWithoutBlanks)
{
    const auto sections = Parse(std::string("[S]\r\n") + GetParam().Input + "\r\n");
    ASSERT_EQ(sections.size(), 1u);
    const TLines expected = GetParam().Stored ? TLines{GetParam().Stored} : TLines{};
    EXPECT_EQ(sections[0].second, expected);
}

// Blanks are trimmed from the ends and from around the first =, but not inside the value. A ;
// starts a comment only as the first non-blank character, and # is not a comment. Bytes below
// space count as blanks, while 0x7f and bytes from 0x80 up are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionLines,
    ::testing::Values(TLineCase{"Title", "Title"}, TLineCase{"Title=", "Title="},
                      TLineCase{" \tQuestion.Text = 2 + 2 = ?  ", "Question.Text=2 + 2 = ?"},
                      TLineCase{";Title=A", nullptr}, TLineCase{"  ; indented comment", nullptr},
                      TLineCase{"Title=A ; not a comment", "Title=A ; not a comment"},
                      TLineCase{"# note", "# note"},
                      TLineCase{"[About] ; comment", "[About] ; comment"},
                      TLineCase{"Value=[x]", "Value=[x]"}, TLineCase{"= v", "=v"},
                      TLineCase{"\x01\x1f Key\x7f=\x02", "Key\x7f="},
                      TLineCase{"\xa0Key=\xe9t\xe9\xa0", "\xa0Key=\xe9t\xe9\xa0"},
                      TLineCase{" \t ", nullptr}));

TEST(NimbaEntriesParsing, HeadersNameSectionsTrimmedAndRepeatedSectionsSurvive)
{
    // A line before any header is dropped. A header must end with ], so "[About] ; comment" is
    // neither a header nor kept. Names are trimmed and may be empty, and a lone [ is an ordinary
    // line.
    const auto sections = Parse("Title=lost\r\n[About] ; comment\r\n[ Card ]\r\nA=1\r\n[]\r\n"
                                "[card]\r\nA=2\r\n[ [x] ]\r\n[\r\n");
    const std::vector<std::pair<std::string, TLines>> expected = {
        {"Card", {"A=1"}}, {"", {}}, {"card", {"A=2"}}, {"[x]", {"["}}};
    EXPECT_EQ(sections, expected);
}

TEST(NimbaEntriesParsing, EveryLineBreakEndsALine)
{
    TNimbaEntry entry;
    // CRLF, a lone LF and a lone CR each end one line, so LF then CR makes two breaks and leaves
    // the empty line between d and e.
    entry.SetText("a\r\nb\nc\rd\n\re\r\n");
    EXPECT_EQ(entry.Lines, (TLines{"a", "b", "c", "d", "", "e"}));
    // Within a list, empty lines are not stored in the sections.
    EXPECT_EQ(Parse("[S]\rA=1\r\rB=2\r[T]\rC=3"),
              (std::vector<std::pair<std::string, TLines>>{{"S", {"A=1", "B=2"}}, {"T", {"C=3"}}}));
}

TEST(NimbaEntriesParsing, NulEndsTheText)
{
    using namespace std::string_literals;
    // Everything from the NUL on is dropped, including the later section T.
    EXPECT_EQ(Parse("[S]\r\nA=1\0\r\nB=2\r\n[T]\r\n"s),
              (std::vector<std::pair<std::string, TLines>>{{"S", {"A=1"}}}));
    TNimbaEntry entry;
    entry.SetText("x\ny\0z"s);
    EXPECT_EQ(entry.Lines, (TLines{"x", "y"}));
}

TEST(NimbaEntriesParsing, ByteOrderMarkHidesTheFirstHeader)
{
    // With these bytes before it, the first header is not recognised, so About and its Title are
    // lost.
    const auto sections = Parse("\xef\xbb\xbf[About]\r\nTitle=T\r\n[Card]\r\nHint=H\r\n");
    EXPECT_EQ(sections, (std::vector<std::pair<std::string, TLines>>{{"Card", {"Hint=H"}}}));
}

TEST(NimbaEntriesParsing, TextsWithoutSectionsYieldNone)
{
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(Parse("; only a comment\r\n\r\n   \r\nKey=before any header\r\n").empty());
}

TEST(NimbaEntriesParsing, HugeLinesAndManySectionsParse)
{
    // A value of 50 << 20 = 52428800 bytes; Extract("card") also finds the section named Card.
    const std::string value(50 << 20, 'x');
    TNimbaEntries entries;
    entries.SetText("[Card]\r\nHint = " + value);
    TAutoPointer<TNimbaEntry> card(entries.Extract("card"));
    EXPECT_EQ(card->ReadString("Hint", ""), value);

    std::string headers;
    // One million empty-named headers separated by lone CRs. Each is written back as "[]\r\n\r\n",
    // six bytes, giving 6000000 in total.
    for (int i = 0; i < 1000000; ++i)
        headers += "[]\r";
    entries.SetText(headers);
    EXPECT_EQ(entries.Count(), 1000000);
    EXPECT_EQ(entries.GetText().size(), 6000000u);
}

TEST(NimbaEntry, LookupSeesTheFirstKeyIgnoringCase)
{
    TNimbaEntry entry;
    // A bare Title has no = and is not a key, and the first matching key, Title=A, wins over
    // title=B.
    entry.SetText("Title\r\nTitle=A\r\ntitle=B\r\nEmpty=\r\n");
    EXPECT_EQ(entry.ReadString("TITLE", "d"), "A");
    EXPECT_EQ(entry.ReadString("Empty", "d"), "");
    EXPECT_TRUE(entry.ValueExists("empty"));
    EXPECT_EQ(entry.ReadString("Missing", "d"), "d");
    // Keys compare whole, so neither a prefix nor a whole line matches.
    EXPECT_FALSE(entry.ValueExists("Titl"));
    EXPECT_FALSE(entry.ValueExists("Title=A"));

    TNimbaEntry bare;
    bare.SetText("Title\r\n");
    EXPECT_FALSE(bare.ValueExists("Title"));
    EXPECT_EQ(bare.ReadString("Title", "d"), "d");
}

// Taking the values in one go gives what ReadString gives, short values and long ones alike.
TEST(NimbaEntry, TakeValuesAgreesWithReadString)
{
    // The two notes are a 100-byte value and a short one. A=B=C splits at its first =, so key A
    // reads B=C and key B=C is missing.
    const std::string text =
        "Title\r\nTitle=A\r\ntitle=B\r\nEmpty=\r\nNote=" + std::string(100, 'n') +
        "\r\nnote=second\r\nA=B=C\r\n";
    const std::vector<std::string> keys = {"TITLE", "Empty", "Missing", "note", "A", "B=C"};
    TNimbaEntry reference;
    reference.SetText(text);
    TNimbaEntry taken;
    taken.SetText(text);
    std::vector<std::string> values(keys.size());
    // Fills values in the order of keys.
    taken.TakeValues(keys, values);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(values[i], reference.ReadString(keys[i], std::string())) << keys[i];
}

TEST(NimbaEntry, WriteStringReplacesAppendsAndRemovesTheFirstKey)
{
    TNimbaEntry entry;
    // Writing an empty value for a missing key adds no line.
    entry.WriteString("Hint", "");
    EXPECT_TRUE(entry.Lines.empty());

    entry.SetText("hint=old\r\nNote=N\r\nHint=second\r\n");
    // Only the first match is replaced, and it takes the spelling of the given key; a missing key
    // is appended at the end.
    entry.WriteString("HINT", "new");
    entry.WriteString("Title", "T");
    EXPECT_EQ(entry.Lines, (TLines{"HINT=new", "Note=N", "Hint=second", "Title=T"}));
    // An empty value removes the first match only.
    entry.WriteString("hint", "");
    EXPECT_EQ(entry.Lines, (TLines{"Note=N", "Hint=second", "Title=T"}));
    EXPECT_EQ(entry.GetText(), "Note=N\r\nHint=second\r\nTitle=T\r\n");
}

TEST(NimbaEntries, WritesEachSectionWithAnEmptyLineAfterIt)
{
    TNimbaEntries entries;
    EXPECT_EQ(entries.GetText(), "");
    TAutoPointer<TNimbaEntry> about(new TNimbaEntry);
    about->WriteString("Title", "T");
    // Add takes ownership of the entry, hence Release.
    entries.Add("About", about.Release());
    TAutoPointer<TNimbaEntry> card(new TNimbaEntry);
    card->WriteString("Question.Text", "Q");
    card->WriteString("Answer.Text", "A");
    entries.Add("Card", card.Release());
    entries.Add("Empty", new TNimbaEntry);

    const std::string text = entries.GetText();
    // Every section, even an empty one, is followed by a blank line. Parsing the text back gives
    // the same sections, and the round-trip check must report no fault.
    EXPECT_EQ(text, "[About]\r\nTitle=T\r\n\r\n[Card]\r\nQuestion.Text=Q\r\nAnswer.Text=A\r\n\r\n"
                    "[Empty]\r\n\r\n");
    EXPECT_EQ(Parse(text), Sections(entries));
    EXPECT_EQ(DeckRoundTripFault(text), "");
}

TEST(NimbaEntries, ExtractTakesSectionsOutInOrderAndThenGivesEmptyEntries)
{
    TNimbaEntries entries;
    entries.SetText("[About]\r\nTitle=1\r\n[Card]\r\n[about]\r\nTitle=2\r\n");
    EXPECT_TRUE(entries.SectionExists("ABOUT"));
    // Once both About sections are gone, Extract hands out an empty entry rather than null.
    for (const char* title : {"1", "2", ""})
    {
        TAutoPointer<TNimbaEntry> about(entries.Extract("About"));
        EXPECT_EQ(about->ReadString("Title", ""), title);
    }
    EXPECT_FALSE(entries.SectionExists("About"));
    EXPECT_EQ(entries.GetText(), "[Card]\r\n\r\n");
}

TEST(NimbaEntries, ExtractAndAddInTurnKeepTheOrderOfTheRest)
{
    TNimbaEntries entries;
    entries.SetText("[A]\r\n1\r\n[B]\r\n1\r\n[A]\r\n2\r\n[B]\r\n2\r\n[A]\r\n3\r\n[C]\r\n");
    const auto take = [&entries](const char* name)
    {
        TAutoPointer<TNimbaEntry> entry(entries.Extract(name));
        return entry->GetText();
    };
    EXPECT_EQ(take("A"), "1\r\n");
    TAutoPointer<TNimbaEntry> added(new TNimbaEntry);
    added->Lines = {"4"};
    // The added a goes to the end of the list and, because names match regardless of case, it
    // comes out after the remaining A sections.
    entries.Add("a", added.Release());
    EXPECT_EQ(take("B"), "1\r\n");
    // What remains is A2, B2, A3, C and a, since A1 and B1 have been taken.
    EXPECT_EQ(entries.Count(), 5);
    EXPECT_EQ(entries.Names(0), "A");
    EXPECT_EQ(entries.Names(4), "a");
    for (const char* lines : {"2\r\n", "3\r\n", "4\r\n", ""})
        EXPECT_EQ(take("a"), lines);
    // After the loop only B and C remain, so index 2 is out of range.
    EXPECT_EQ(entries.GetText(), "[B]\r\n2\r\n\r\n[C]\r\n\r\n");
    EXPECT_THROW(entries.Names(2), EListError);
}

// Enough cards among other sections that taking them out one by one packs the list part-way.
std::string ManyCards()
{
    // Forty cards with 100-byte questions, plus an Other section after every third card starting
    // with the first, which makes 14 in all.
    std::string text = "[About]\r\nTitle=T\r\n";
    for (int i = 0; i < 40; ++i)
    {
        text += "[Card]\r\nQuestion.Text=" + std::string(100, char('a' + i % 26)) +
                "\r\nHint=" + std::to_string(i) + "\r\n";
        if (i % 3 == 0)
            text += "[Other]\r\nHint=not a card\r\n";
    }
    return text;
}

struct TCardsCase
{
    std::string Text;
    std::size_t Cards;
};

// Both ways agree only if they split lines, headers and keys alike, the walk picks up where
// earlier lookups left the list, and packing values into the text spoils neither the sections
// left nor the values taken before.
TEST(NimbaEntries, ExtractEachAgreesWithExtractingOneByOne)
{
    using namespace std::string_literals;
    // The cases cover empty text and text without cards, sections and keys in any case, blanks,
    // comments, bare keys, repeated keys and each line break. They also include a NUL, a missing
    // final break, and values either side of 128 bytes as well as very long ones. [Cards] and
    // [[Card]] are not cards, and "[Card] ; not a header" stays a line of its card.
    const TCardsCase cases[] = {
        {"", 0},
        {"[About]\r\nTitle=T\r\n[Other]\r\nHint=H\r\n", 0},
        {"[About]\r\nTitle=T\r\n[Card]\r\nQuestion.Text=Q1\r\nAnswer.Text=A1\r\n[Other]\r\n"
         "Hint=not a card\r\n[Card]\r\nHint=H2\r\n[Other]\r\n",
         2},
        {"[Card]\r\nNote=N1\r\n[About]\r\nTitle=T\r\n[Card]\r\nNote=N2\r\n[Card]\r\n"
         "[About]\r\nTitle=again\r\n",
         3},
        {"[card]\r\nquestion.text=lower\r\n[CARD]\r\nQUESTION.TEXT=upper\r\nANSWER.file=f\r\n"
         "[ Card ]\r\n  Question.Text =  spaced = twice  \r\n[Cards]\r\nHint=x\r\n[[Card]]\r\n",
         3},
        {"[Card]\r\nHint=\r\nHint=second\r\nNote=first\r\nnote=second\r\nQuestion.Text\r\n"
         "Question.Text=after bare\r\n[Card]\r\nAnswer.Text=\r\n",
         2},
        {"; comment\r\nHint=before any header\r\n[Card]\r\n;Hint=commented\r\n   ; indented\r\n"
         "\t Hint \t=\t h \t\r\nQuestion.Text==starts with =\r\n= no key\r\n"
         "Question.Tex=short\r\nAnswer.Text.More=long\r\n\x01Note\x1f=\x7f\xe9\r\n"
         "[Card] ; not a header\r\nAnswer.File=in the same card\r\n",
         1},
        {"[Card]\rHint=cr\r[Card]\nHint=lf\n\r[Card]\n\rHint=lf cr\n\r\n[Card]\r\n\r\nHint=crlf\n"
         "[Card]\r\rNote=cr cr\r\n",
         5},
        {"[Card]\r\nHint=before\0after\r\n[Card]\r\nHint=lost\r\n"s, 1},
        {"[About]\r\n[Card]\r\nNote=no line break at the end", 1},
        {"[Card]\r\nHint=H\r\n[Other]\r\nNote=N\r\n[Card]", 2},
        {"[Card]\n[Card]\n[Card]\n", 3},
        {"[Card]\r\nHint=" + std::string(127, 'h') + "\r\nNote=" + std::string(128, 'n') +
             "\r\n[About]\r\nDescription=" + std::string(16384, 'd') +
             "\r\n[Card]\nNote  =   " + std::string(20000, 'N') + "\nHint=x",
         2},
        {ManyCards(), 40},
    };
    for (const TCardsCase& deck : cases)
    {
        SCOPED_TRACE(deck.Text.substr(0, 80));
        TNimbaEntries entries;
        entries.SetText(deck.Text);
        EXPECT_EQ(TakeOneByOne(entries, "Card", CardKeys()).size(), deck.Cards);
        // Runs the comparison for every count of earlier lookups from zero to AllCardLookups, so
        // ExtractEach starts from each state those lookups can leave.
        for (unsigned lookups = 0; lookups <= AllCardLookups; ++lookups)
            EXPECT_EQ(CardExtractionFault(deck.Text, lookups), "") << "lookups " << lookups;
    }
}

TEST(NimbaEntries, SetTextReplacesTheWholeList)
{
    TNimbaEntries entries;
    entries.SetText("[Old]\r\n");
    // The taken entry is held while the text is replaced; the old section must not return.
    TAutoPointer<TNimbaEntry> taken(entries.Extract("Old"));
    entries.SetText("[New]\r\nK=V\r\n");
    EXPECT_EQ(entries.GetText(), "[New]\r\nK=V\r\n\r\n");
    EXPECT_FALSE(entries.SectionExists("Old"));
}

class NimbaEntriesFiles : public ::testing::Test
{
protected:
    // Each test starts from Previous so that ExpectFailure can check the list is unchanged.
    void SetUp() override { Entries.SetText(Previous); }

    // Requires operation to throw EError whose first line is message, and afterwards the list must
    // still hold Previous.
    void ExpectFailure(const std::function<void()>& operation, const std::string& message)
    {
        try
        {
            operation();
            ADD_FAILURE() << "no error";
        }
        catch (const EError& error)
        {
            EXPECT_EQ(FirstLine(error.Message()), message);
        }
        EXPECT_EQ(Entries.GetText(), Previous);
    }

    void ExpectLoadFailure(const std::string& path)
    {
        ExpectFailure([&] { Entries.LoadFromFile(path); }, "The program could not load the data.");
    }

    void ExpectSaveFailure(const std::string& path)
    {
        ExpectFailure([&] { Entries.SaveToFile(path); }, "The program could not save the data.");
    }

    const std::string Previous = "[About]\r\nTitle=Previous\r\n\r\n";
    TTempFolder Folder;
    TNimbaEntries Entries;
};

TEST_F(NimbaEntriesFiles, SavesAndLoadsTheExactBytes)
{
    const std::string path = Folder.File("deck.txt");
    Entries.SaveToFile(path);
    EXPECT_EQ(TTempFolder::Read(path), Previous);

    // Bytes before the first header are dropped, LF is accepted, blanks around = are removed and
    // high bytes are kept. The text is written back with CRLF.
    const std::string bytes = "\xef\xbb\xbfjunk\r\n[Card]\nHint = \xe9\r\n";
    TNimbaEntries loaded;
    loaded.LoadFromFile(Folder.Write("other.txt", bytes));
    EXPECT_EQ(loaded.GetText(), "[Card]\r\nHint=\xe9\r\n\r\n");
}

TEST_F(NimbaEntriesFiles, UnreadableFileKeepsTheList)
{
    ExpectLoadFailure(Folder.File("missing.txt"));
    // A folder given as the file to load must also fail.
    ExpectLoadFailure(Folder.Path().string());
    // The root user can read a file even without permissions, so the locked case runs only for
    // other users.
    if (::geteuid() != 0)
    {
        const std::string locked = Folder.Write("locked.txt", "[Card]\r\n");
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        ExpectLoadFailure(locked);
    }
}

TEST_F(NimbaEntriesFiles, UnwritableFileFailsWithTheSaveMessage)
{
    const std::string plain = Folder.Write("plain.txt", "x");
    ExpectSaveFailure(plain + "/deck.txt");
    ExpectSaveFailure(Folder.Path().string());
    // The failed saves left the plain file as it was.
    EXPECT_EQ(TTempFolder::Read(plain), "x");
}

TEST_F(NimbaEntriesFiles, FullDiskKeepsThePreviousFile)
{
    const std::string mountPoint = Folder.File("small");
    std::filesystem::create_directory(mountPoint);
    // Creates a 64 KiB tmpfs; mounting needs privileges, so the test is skipped where it cannot
    // mount.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const std::string path = mountPoint + "/deck.txt";
    Entries.SaveToFile(path);
    TAutoPointer<TNimbaEntry> big(new TNimbaEntry);
    // 10000 lines of 40 bytes come to about 420000 bytes with line breaks, far over 64 KiB, so
    // this save must fail.
    big->Lines.assign(10000, std::string(40, 'x'));
    TNimbaEntries large;
    large.Add("Card", big.Release());
    try
    {
        large.SaveToFile(path);
        ADD_FAILURE() << "no error on a full disk";
    }
    catch (const EError& error)
    {
        EXPECT_EQ(FirstLine(error.Message()), "The program could not save the data.");
    }
    // After the failed save the file still holds the earlier save.
    EXPECT_EQ(TTempFolder::Read(path), Previous);
    ::umount2(mountPoint.c_str(), MNT_DETACH);
}
} // namespace
