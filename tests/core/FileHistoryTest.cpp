/*
 * Checks TFileHistory, a newest-first list of file paths kept in the [History] section of an INI
 * file. The tests cover how Add moves or inserts entries and keeps to the limit. They also check
 * that paths which clean up to the same file count as one entry, while letter case still makes
 * two. Further tests cover how Load reads the Count and ItemN keys, and how Save writes the
 * section while merging what other instances wrote to the same file meanwhile. A history built on
 * a file name loads that file at once, as the counts checked right after construction show.
 */
#include "App_FileHistory.h"
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "Tovi_exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace
{
// Copies the entries in index order, so the vectors list them newest first.
std::vector<std::string> Items(const TFileHistory& history)
{
    std::vector<std::string> items;
    for (int index = 0; index < history.GetCount(); ++index)
        items.push_back(history.GetItem(index));
    return items;
}

std::string Path(int number)
{
    return "/decks/Deck" + std::to_string(number) + ".txt";
}

class FileHistoryTest : public ::testing::Test
{
protected:
    std::string FileName() const { return FFolder.File("History.ini"); }
    std::string WriteFile(const std::string& text) const
    {
        return FFolder.Write("History.ini", text);
    }
    // A history holding Path(count) ... Path(1), newest first.
    void Fill(TFileHistory& history, int count)
    {
        for (int number = 1; number <= count; ++number)
            history.Add(Path(number));
    }

    // Each test gets its own folder, so History.ini is missing unless WriteFile creates it.
    TTempFolder FFolder;
};

TEST_F(FileHistoryTest, NewHistoryOverAMissingFileIsEmptyWithLimitNine)
{
    TFileHistory history(FileName());
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(history.GetLimit(), 9);
}

TEST_F(FileHistoryTest, AddingAListedPathMovesItToTheTop)
{
    TFileHistory history(FileName());
    // Add returns the entry's new index, which is 0 both for a new path and for one already
    // listed.
    EXPECT_EQ(history.Add("/decks/Verbs.txt"), 0);
    history.Add("/decks/Nouns.txt");
    EXPECT_EQ(history.Add("/decks/Verbs.txt"), 0);
    EXPECT_EQ(Items(history), (std::vector<std::string>{"/decks/Verbs.txt", "/decks/Nouns.txt"}));
    // The same file however the path is spelt before its clean-up.
    history.Add("/decks/./other/../Nouns.txt");
    // The new spelling replaces the old entry instead of adding one, and is kept as written.
    // IndexOf matches through the same clean-up, so the doubled slash finds Verbs at index 1.
    EXPECT_EQ(Items(history),
              (std::vector<std::string>{"/decks/./other/../Nouns.txt", "/decks/Verbs.txt"}));
    EXPECT_EQ(history.IndexOf("/decks//Verbs.txt"), 1);
    EXPECT_EQ(history.IndexOf("/decks/Other.txt"), -1);
}

// File names are case-sensitive: Deck.txt and deck.txt are two decks, also beyond ASCII.
TEST_F(FileHistoryTest, NamesDifferingInCaseAreTwoEntries)
{
    TFileHistory history(FileName());
    const std::vector<std::string> names = {"/decks/Deck.txt", "/decks/deck.txt",
                                            "/decks/\xc3\x89t\xc3\xa9.txt",
                                            "/decks/\xc3\xa9t\xc3\xa9.txt"};
    for (const std::string& name : names)
        history.Add(name);
    // Save followed by Load round-trips all four names newest first, the reverse of the order they
    // were added.
    history.Save();
    history.Load();
    EXPECT_EQ(Items(history), std::vector<std::string>(names.rbegin(), names.rend()));
    EXPECT_EQ(history.IndexOf("/DECKS/deck.txt"), -1);
}

// Two running copies over one History.ini: each keeps what the other wrote meanwhile, and a
// removal in one is not undone by the other.
TEST_F(FileHistoryTest, TwoCopiesMergeTheirChanges)
{
    // Both copies load c, b, a when they are constructed.
    WriteFile("[History]\r\nCount=3\r\nItem0=/c.txt\r\nItem1=/b.txt\r\nItem2=/a.txt\r\n");
    TFileHistory first(FileName());
    TFileHistory second(FileName());
    first.Add("/x.txt");
    first.Add("/y.txt");
    second.Add("/z.txt");
    second.Remove("/b.txt");
    // Nothing on disk changed since first loaded, so its list is its own two additions over c, b,
    // a.
    first.Save();
    EXPECT_EQ(Items(first),
              (std::vector<std::string>{"/y.txt", "/x.txt", "/c.txt", "/b.txt", "/a.txt"}));
    // second takes in first's saved x and y, keeps its own removal of b, and puts its own z on
    // top.
    second.Save();
    const std::vector<std::string> merged = {"/z.txt", "/y.txt", "/x.txt", "/c.txt", "/a.txt"};
    EXPECT_EQ(Items(second), merged);
    first.Load();
    EXPECT_EQ(Items(first), merged);

    // Clearing takes what this copy saw; an entry another copy added since survives.
    second.Clear();
    first.Add("/new.txt");
    first.Save();
    // first saved new over z, y, x, c, a. second's save drops only the five entries it had
    // cleared, so new survives.
    second.Save();
    first.Load();
    EXPECT_EQ(Items(first), (std::vector<std::string>{"/new.txt"}));

    // At most the limit, this copy's own first.
    first.SetLimit(2);
    first.Add("/own.txt");
    second.Add("/other1.txt");
    second.Add("/other2.txt");
    second.Save();
    // With limit 2, first keeps own and then the newest entry from the file, other2; other1 falls
    // off.
    first.Save();
    EXPECT_EQ(Items(first), (std::vector<std::string>{"/own.txt", "/other2.txt"}));
}

TEST_F(FileHistoryTest, AFullListDropsOnlyTheOldestAndOnlyForANewPath)
{
    TFileHistory history(FileName());
    history.SetLimit(30);
    Fill(history, 30);

    // Path(10) is already listed, so it moves to the top and nothing is dropped; Path(1) stays
    // last.
    history.Add(Path(10));
    EXPECT_EQ(history.GetCount(), 30);
    EXPECT_EQ(history.GetItem(0), Path(10));
    EXPECT_EQ(history.GetItem(29), Path(1));

    // A new path on a full list drops the oldest entry, Path(1), and Path(2) becomes last.
    history.Add(Path(31));
    EXPECT_EQ(history.GetCount(), 30);
    EXPECT_EQ(history.GetItem(0), Path(31));
    EXPECT_EQ(history.IndexOf(Path(1)), -1);
    EXPECT_EQ(history.GetItem(29), Path(2));
}

TEST_F(FileHistoryTest, ALongerListFromTheFileKeepsItsItemsUntilTheNextAdd)
{
    std::string text = "[History]\r\nCount=12\r\n";
    // Item0 holds Path(12) and Item11 holds Path(1), newest first.
    for (int index = 0; index < 12; ++index)
        text += "Item" + std::to_string(index) + "=" + Path(12 - index) + "\r\n";
    WriteFile(text);
    TFileHistory history(FileName());
    // Loading keeps all twelve even though the default limit is nine.
    EXPECT_EQ(history.GetCount(), 12);

    // The next Add cuts the list to nine: Path(13), then Path(12) down to Path(5), so index 8 is
    // Path(5).
    history.Add(Path(13));
    EXPECT_EQ(history.GetCount(), 9);
    EXPECT_EQ(history.GetItem(0), Path(13));
    EXPECT_EQ(history.GetItem(8), Path(5));
}

TEST_F(FileHistoryTest, PathsAreBytesButALineBreakCannotBeStored)
{
    TFileHistory history(FileName());
    EXPECT_EQ(history.Add("/decks/bad\xff\xfename.txt"), 0);
    // A path containing LF or CR cannot be stored, so Add refuses it with -1.
    EXPECT_EQ(history.Add("/decks/two\nlines.txt"), -1);
    EXPECT_EQ(history.Add("/decks/two\rlines.txt"), -1);
    history.Save();
    // A second history on the same file loads what was saved: only the first path.
    EXPECT_EQ(Items(TFileHistory(FileName())),
              std::vector<std::string>{"/decks/bad\xff\xfename.txt"});
}

TEST_F(FileHistoryTest, LimitZeroAddsNothing)
{
    TFileHistory history(FileName());
    history.SetLimit(0);
    EXPECT_EQ(history.Add(Path(1)), -1);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(FileHistoryTest, RemoveAndDeleteReportAndCheckTheIndex)
{
    TFileHistory history(FileName());
    Fill(history, 3);
    // Remove returns the index the entry had, matching through path clean-up; the second removal
    // finds nothing and returns -1.
    EXPECT_EQ(history.Remove("/decks//Deck2.txt"), 1);
    EXPECT_EQ(history.Remove(Path(2)), -1);
    EXPECT_EQ(Items(history), (std::vector<std::string>{Path(3), Path(1)}));

    // With two entries left, -1 and 2 lie just outside the valid indices 0 and 1.
    for (int bad : {-1, 2})
    {
        EXPECT_THROW(history.Delete(bad), EListError);
        EXPECT_THROW(history.GetItem(bad), EListError);
    }
    history.Delete(1);
    EXPECT_EQ(Items(history), std::vector<std::string>{Path(3)});
}

TEST_F(FileHistoryTest, SetLimitCutsToTheNewestAndRefusesNegatives)
{
    TFileHistory history(FileName());
    Fill(history, 8);
    // Lowering the limit below the count cuts the list at once, keeping the newest five.
    history.SetLimit(5);
    EXPECT_EQ(Items(history),
              (std::vector<std::string>{Path(8), Path(7), Path(6), Path(5), Path(4)}));
    EXPECT_EQ(history.GetLimit(), 5);

    // A negative limit throws EListError with this message and changes neither the limit nor the
    // list.
    EXPECT_EQ(ErrorMessageOf<EListError>([&] { history.SetLimit(-1); }),
              "The program cannot set the limit.");
    EXPECT_EQ(history.GetLimit(), 5);
    EXPECT_EQ(history.GetCount(), 5);
}

TEST_F(FileHistoryTest, SetCountOnlyShortens)
{
    TFileHistory history(FileName());
    Fill(history, 8);
    // 9 would lengthen a list of 8 and -1 is negative; both throw and leave all 8 entries.
    for (int bad : {9, -1})
    {
        EXPECT_EQ(ErrorMessageOf<EListError>([&] { history.SetCount(bad); }),
                  "The program cannot set the number of items.")
            << bad;
        EXPECT_EQ(history.GetCount(), 8);
    }
    history.SetCount(2);
    EXPECT_EQ(Items(history), (std::vector<std::string>{Path(8), Path(7)}));
}

TEST_F(FileHistoryTest, SaveWritesExactlyTheSectionAndDropsOtherContent)
{
    // Count=7 with no item keys loads seven empty entries, which Clear removes; the [Other]
    // section does not survive the save.
    WriteFile("[Other]\r\nKey=1\r\n\r\n[History]\r\nCount=7\r\n");
    TFileHistory history(FileName());
    history.Clear();
    history.Save();
    // Even an empty history writes its header, Count=0 and a closing blank line, all ending in
    // CRLF.
    EXPECT_EQ(TTempFolder::Read(FileName()), "[History]\r\nCount=0\r\n\r\n");

    history.Add("/decks/Old deck.txt");
    history.Add("/decks/New deck.txt");
    history.Save();
    EXPECT_EQ(TTempFolder::Read(FileName()), "[History]\r\n"
                                             "Count=2\r\n"
                                             "Item0=/decks/New deck.txt\r\n"
                                             "Item1=/decks/Old deck.txt\r\n"
                                             "\r\n");
}

// Raw file text, and the entries a history built on it must hold.
struct TLoadCase
{
    const char* Name;
    std::string Text;
    std::vector<std::string> Expected;
};

class FileHistoryLoad : public ::testing::TestWithParam<TLoadCase>
{
};

TEST_P(FileHistoryLoad, ReadsWhatTheCountPromises)
{
    TTempFolder folder;
    TFileHistory history(folder.Write("History.ini", GetParam().Text));
    EXPECT_EQ(Items(history), GetParam().Expected);
}

// count empty entries, for files whose Count names keys that are absent.
std::vector<std::string> EmptyItems(std::size_t count)
{
    return std::vector<std::string>(count);
}

// A missing section, a missing or unreadable Count, or a negative Count each give an empty list,
// and section and key names match in any case. With the small counts, each absent key becomes an
// empty entry, and the limit of nine is not applied while loading. The two huge counts instead end
// the list at the first missing key.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileHistoryLoad,
    ::testing::Values(
        TLoadCase{"NoCount", "[History]\r\nItem0=/a.txt\r\n", {}},
        TLoadCase{"NoSection", "[Other]\r\nCount=1\r\nItem0=/a.txt\r\n", {}},
        TLoadCase{"UnreadableCount", "[History]\r\nCount=two\r\nItem0=/a.txt\r\n", {}},
        TLoadCase{"NegativeCount", "[history]\r\nCOUNT=-4\r\nItem0=/a.txt\r\n", {}},
        TLoadCase{"Gap",
                  "[History]\r\nCount=3\r\nItem0=/a.txt\r\nItem2=/c.txt\r\n",
                  {"/a.txt", "", "/c.txt"}},
        TLoadCase{"MissingLastKey", "[History]\r\nCount=2\r\nItem0=/a.txt\r\n", {"/a.txt", ""}},
        TLoadCase{"MoreThanTheLimit", "[History]\r\nCount=12\r\n", EmptyItems(12)},
        TLoadCase{"CaseOfNames", "[HISTORY]\r\ncount=1\r\nitem0=/a.txt\r\n", {"/a.txt"}},
        TLoadCase{
            "HugeCountStopsAtTheFirstMissingKey",
            "[History]\r\nCount=2000000000\r\nItem0=/a.txt\r\nItem1=/b.txt\r\nItem3=/d.txt\r\n",
            {"/a.txt", "/b.txt"}},
        TLoadCase{"MaximumCount", "[History]\r\nCount=2147483647\r\nItem0=/a.txt\r\n", {"/a.txt"}}),
    [](const ::testing::TestParamInfo<TLoadCase>& info) { return info.param.Name; });

TEST(FileHistoryLoadBound, AHugeCountWithEveryKeyStopsAtAThousand)
{
    TTempFolder folder;
    std::string text = "[History]\r\nCount=2000000000\r\n";
    for (int index = 0; index < 1500; ++index)
        text += "Item" + std::to_string(index) + "=/d" + std::to_string(index) + "\r\n";
    TFileHistory history(folder.Write("History.ini", text));
    // A huge Count with all 1500 keys present still stops after 1000 entries, the last being
    // Item999.
    EXPECT_EQ(history.GetCount(), 1000);
    EXPECT_EQ(history.GetItem(999), "/d999");
}

TEST_F(FileHistoryTest, LoadReplacesTheListAndAFailedLoadKeepsIt)
{
    TFileHistory history(FileName());
    history.Add(Path(1));
    WriteFile("[History]\r\nCount=1\r\nItem0=/other.txt\r\n");
    history.Load();
    EXPECT_EQ(Items(history), std::vector<std::string>{"/other.txt"});

    // A directory in place of the file makes Load throw EError, and the list loaded before it
    // survives.
    std::filesystem::remove(FileName());
    std::filesystem::create_directory(FileName());
    EXPECT_THROW(history.Load(), EError);
    EXPECT_EQ(Items(history), std::vector<std::string>{"/other.txt"});
    // A damaged file does not keep the program from starting: the history starts empty.
    TFileHistory fresh(FileName());
    EXPECT_EQ(fresh.GetCount(), 0);
}

TEST_F(FileHistoryTest, TwoCopiesSharingTheFileKeepEachOthersEntries)
{
    TFileHistory first(FileName());
    TFileHistory second(FileName());
    // Loading before each Add and saving after it lets each copy see the entries the other saved.
    const auto openDeck = [](TFileHistory& history, const std::string& path)
    {
        history.Load();
        history.Add(path);
        history.Save();
    };
    openDeck(first, "/a.txt");
    openDeck(second, "/b.txt");
    openDeck(first, "/c.txt");
    second.Load();
    EXPECT_EQ(Items(second), (std::vector<std::string>{"/c.txt", "/b.txt", "/a.txt"}));
}

TEST_F(FileHistoryTest, AFailedSaveRaisesAndKeepsTheList)
{
    // The folder does not exist, so Save throws EError, but both entries stay in memory.
    TFileHistory history(FFolder.File("Missing folder/History.ini"));
    history.Add(Path(1));
    history.Add(Path(2));
    EXPECT_THROW(history.Save(), EError);
    EXPECT_EQ(Items(history), (std::vector<std::string>{Path(2), Path(1)}));
}
} // namespace
