/*
 * Checks FileCopy, AbsolutePath and GetLongPath in throwaway folders. The tests cover copying with
 * and without overwrite, failures that raise EFileError with a fixed first line, cleaning a path
 * and anchoring it to the current directory, and resolving the full path of an existing file.
 */
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "Tovi_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Runs function expecting an EFileError and keeps only the first line of its message, so the
// checks compare the fixed text and ignore whatever follows.
template <typename TFunction> std::string FileErrorOf(TFunction function)
{
    return FirstLine(ErrorMessageOf<EFileError>(function));
}

const char* const CopyMessage = "The program could not copy the file.";
const char* const LongPathMessage = "The program could not get the long path of the file.";

TEST(FileCopy, ReplacesAnExistingFileOnlyWhenAllowed)
{
    TTempFolder folder;
    const std::string source = folder.Write("Default.txt", "[About]\r\nTitle=New\r\n");
    const std::string destination = folder.Write("Deck.txt", "old");

    // With overwrite false, an existing destination is refused and left as it was.
    EXPECT_EQ(FileErrorOf([&] { FileCopy(source, destination, false); }), CopyMessage);
    EXPECT_EQ(TTempFolder::Read(destination), "old");

    FileCopy(source, destination, true);
    EXPECT_EQ(TTempFolder::Read(destination), "[About]\r\nTitle=New\r\n");
    FileCopy(source, folder.File("Fresh.txt"), false);
    EXPECT_EQ(TTempFolder::Read(folder.File("Fresh.txt")), "[About]\r\nTitle=New\r\n");
}

TEST(FileCopy, FailsForAMissingSourceOrAnUnwritableDestination)
{
    TTempFolder folder;
    const std::string source = folder.Write("Default.txt", "deck");
    EXPECT_EQ(FileErrorOf([&] { FileCopy(folder.File("Missing.txt"), folder.File("a"), true); }),
              CopyMessage);
    EXPECT_EQ(FileErrorOf([&] { FileCopy(source, folder.File("No/Such/Folder.txt"), true); }),
              CopyMessage);
    // A folder given as the source fails as well.
    EXPECT_EQ(FileErrorOf([&] { FileCopy(folder.Path().string(), folder.File("b"), true); }),
              CopyMessage);
    // The failed copy from the missing source leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("a")));
}

TEST(AbsolutePath, CleansAndAnchorsAPathOnce)
{
    const std::string current = std::filesystem::current_path().string();
    // Dot segments and a trailing slash are removed, and relative paths are joined to the current
    // directory. Undecoded bytes pass through unchanged, and an empty path stays empty.
    const struct
    {
        std::string Given;
        std::string Expected;
    } cases[] = {
        {"/decks/Capitals.txt", "/decks/Capitals.txt"},
        {"/decks/./old/../Capitals.txt", "/decks/Capitals.txt"},
        {"/decks/Folder/", "/decks/Folder"},
        {"/decks/bad\xff\xfename.txt", "/decks/bad\xff\xfename.txt"},
        {"Capitals.txt", current + "/Capitals.txt"},
        {"./sub/../-x.txt", current + "/-x.txt"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases)
    {
        EXPECT_EQ(AbsolutePath(given), expected) << given;
        // Resolving the result again changes nothing.
        EXPECT_EQ(AbsolutePath(AbsolutePath(given)), expected) << given;
    }
}

TEST(GetLongPath, GivesTheAbsoluteCleanedPathOfAnExistingFile)
{
    TTempFolder folder;
    const std::string deck = folder.Write("My Deck.txt", "");
    std::filesystem::create_directory(folder.File("sub"));
    // Winds into sub and back out, with a doubled slash, yet must resolve to the path Write
    // returned.
    const std::string winding = folder.Path().string() + "/sub/.//../My Deck.txt";
    EXPECT_EQ(GetLongPath(winding), deck);

    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const std::string fromRelative = GetLongPath("My Deck.txt");
    // The working directory is restored right after the call, before the check, so later tests run
    // where they started.
    std::filesystem::current_path(previous);
    EXPECT_EQ(fromRelative, deck);
}

TEST(GetLongPath, KeepsBytesThatAreNotValidInTheLocale)
{
    TTempFolder folder;
    const std::string deck = folder.Write("bad\xff\xfename.txt", "");
    EXPECT_EQ(GetLongPath(folder.Path().string() + "/./bad\xff\xfename.txt"), deck);
}

TEST(GetLongPath, FailsForAMissingFileOrAnEmptyPath)
{
    TTempFolder folder;
    EXPECT_EQ(FileErrorOf([&] { GetLongPath(folder.File("Missing.txt")); }), LongPathMessage);
    // An empty path fails with the same first line as a missing file.
    EXPECT_EQ(FileErrorOf([&] { GetLongPath(""); }), LongPathMessage);
}
} // namespace
