/*
 * Runs the --import option through the same parse, respond and execute path the program takes, and
 * checks the exit code, both streams and the files left on disk. RunImport adds the import option
 * to a command line and lets Respond answer usage errors. Only when Respond gives no code is
 * Execute called. The tests cover usage errors, the default deck name beside the source, refusing
 * to overwrite the source or an existing deck without --force, a malformed source, and a size
 * limit checked before reading.
 */
#include "App_CommandLine.h"
#include "App_ImportCommand.h"
#include "App_ImportOption.h"
#include "App_SourceText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One run's exit code and the text written to each stream.
struct TRun
{
    int Code;
    std::string Out;
    std::string Err;
};

// The command line as the program reads it; -1 when the window would open.
TRun RunImport(const std::vector<std::string>& arguments)
{
    TCommandLine commandLine("Orvanta", "1.0");
    TImportOption::AddTo(commandLine);
    commandLine.Parse(arguments);
    std::ostringstream out;
    std::ostringstream err;
    std::optional<int> code = commandLine.Respond(out, err);
    // Respond gives a code when it answers the command line itself, as it does for usage errors.
    // Only when it gives none does the import run, and -1 stands for Execute giving none either.
    if (!code)
        code = TImportOption::Execute(commandLine, out, err);
    return {code.value_or(-1), out.str(), err.str()};
}

TEST(ImportCommand, UsageErrorsExitWithTwoAndWriteNothing)
{
    // Each list is refused: a value is missing, --output or --force comes without --import, there
    // is a second file name, an extra --verbose, or an empty source.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--import"},
                                               {"--output", "x.txt"},
                                               {"--import", "a.csv", "--output"},
                                               {"--import", "a.csv", "deck.txt"},
                                               {"--force"},
                                               {"--import", "a.csv", "--verbose"},
                                               {"--import", ""}})
    {
        const TRun run = RunImport(arguments);
        EXPECT_EQ(run.Code, TImportCommand::UsageError) << arguments.back();
        EXPECT_NE(run.Err.find("Usage: orvanta"), std::string::npos);
        EXPECT_EQ(run.Out, "");
    }
}

TEST(ImportCommand, WithoutItTheWindowOpens)
{
    EXPECT_EQ(RunImport({"deck.txt"}).Code, -1);
}

TEST(ImportCommand, WritesBesideTheSourceAndSaysWhatChanged)
{
    const TTempFolder folder;
    // The quoted value holds a line break, so three lines give two cards; the break becomes a
    // blank, and that is the one value changed.
    const std::string source = folder.Write("Words.csv", "a,\"b\nc\"\nd,e\n");
    const TRun run = RunImport({"--import", source});
    EXPECT_EQ(run.Code, TImportCommand::Success) << run.Err;
    EXPECT_EQ(run.Out, "Imported \"" + source + "\" into \"" + folder.File("Words.txt") +
                           "\".\nCards: 2\nValues changed to fit the deck (line breaks became "
                           "blanks, blanks at their ends were removed): 1\n");
    EXPECT_NE(TTempFolder::Read(folder.File("Words.txt")).find("Answer.Text=b c\r\n"),
              std::string::npos);
}

TEST(ImportCommand, SaysWhichCardsGotIdsAndWhatIsLeftOut)
{
    const TTempFolder folder;
    // Both rows read bank once markup is removed, so each gets its own Id; the first row's second
    // picture is named as left out.
    const std::string source = folder.Write(
        "Notes.txt", "#separator:tab\n#html:true\nbank<img src=\"a.png\"><img src=\"b.png\">\tx\n"
                     "bank<img src=\"a.png\">\ty\n");
    const TRun run = RunImport({"--import", source});
    EXPECT_EQ(run.Code, TImportCommand::Success) << run.Err;
    EXPECT_NE(run.Out.find("\nCards given an Id of their own, as another card has the same "
                           "question: 2\n1 card: a second picture is left out (row 1).\n"),
              std::string::npos)
        << run.Out;
}

TEST(ImportCommand, NeverReplacesTheSourceAndOtherFilesOnlyWhenForced)
{
    const TTempFolder folder;
    const std::string source = folder.Write("List.txt", "q\ta\n");
    const std::string deck = folder.File("List-deck.txt");
    // Swapping .txt for .txt would name the source itself, so the default deck name adds -deck.
    EXPECT_EQ(TImportCommand::DefaultDeckName(source), deck);

    // --force does not let the output replace the source.
    EXPECT_EQ(RunImport({"--import", source, "--output", source, "--force"}).Code,
              TImportCommand::Failure);
    EXPECT_EQ(TTempFolder::Read(source), "q\ta\n");

    folder.Write("List-deck.txt", "keep");
    const TRun refused = RunImport({"--import", source});
    EXPECT_EQ(refused.Code, TImportCommand::Failure);
    EXPECT_NE(refused.Err.find("already exists"), std::string::npos);
    EXPECT_EQ(TTempFolder::Read(deck), "keep");

    // --force works before --import as well.
    EXPECT_EQ(RunImport({"--force", "--import", source}).Code, TImportCommand::Success);
    EXPECT_NE(TTempFolder::Read(deck).find("Question.Text=q"), std::string::npos);
}

TEST(ImportCommand, ABadSourceExitsWithOneAndWritesNothing)
{
    const TTempFolder folder;
    const std::string source = folder.Write("Bad.csv", "a,\"b\n");
    const TRun run = RunImport({"--import", source, "--output", folder.File("out.txt")});
    EXPECT_EQ(run.Code, TImportCommand::Failure);
    EXPECT_EQ(run.Err, "The program could not import the file \"" + source +
                           "\" (line 1): a quoted value is not closed.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.txt")));
}

TEST(ImportCommand, RefusesASourceOverTheLimitBeforeReadingIt)
{
    const TTempFolder folder;
    const std::string source = folder.Write("Huge.csv", "a,b\n");
    // Sparse: no disk is used, and reading it would take long.
    std::filesystem::resize_file(source, TSourceText::MaximumSize + 1);
    // Refused on its size, before any byte is read.
    const TRun run = RunImport({"--import", source});
    EXPECT_EQ(run.Code, TImportCommand::Failure);
    EXPECT_EQ(run.Err, "The program could not import the file \"" + source +
                           "\": it is larger than 512 MB.\n");
}
} // namespace
