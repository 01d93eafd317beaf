/*
 * Tests the command-line parser and its reply through a command line with one value option and one
 * flag added. The parse cases check which arguments become deck files, which value the output
 * option ends with, whether the flag is set, and the exact error text. The respond cases check the
 * exit status and the start of what goes to standard output and standard error. A last test
 * searches the help text for each option and for the files it names. Each test builds a fresh
 * command line and parses before it reads results or responds.
 */
#include "App_CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// The command line as the import command extends it: a value option and a flag.
TCommandLine ExtendedCommandLine()
{
    // The name and version are what "--version" prints, while usage and error lines expect the
    // name in lower case, "orvanta".
    TCommandLine commandLine("Orvanta", "1.2.3");
    // A value option whose help and missing-value error name its value DECK; the empty value name
    // on the next line makes "force" a flag that takes no value.
    commandLine.AddOption("output", "DECK", "Write the deck here.");
    commandLine.AddOption("force", "", "Replace an existing deck.");
    return commandLine;
}

// One parse: the arguments in, then the files, the output value, the flag and the error text
// expected from them.
struct TParseCase
{
    std::vector<std::string> Arguments;
    std::vector<std::string> Files;
    std::string Output; // the value of --output, "-" when not given
    bool Force;
    // Empty when parsing must succeed; when set, the files, output and flag of the case are not
    // checked.
    std::string Error;
};

class CommandLineParse : public testing::TestWithParam<TParseCase>
{
};

TEST_P(CommandLineParse, SeparatesOptionsValuesAndDecks)
{
    const TParseCase& c = GetParam();
    TCommandLine commandLine = ExtendedCommandLine();
    commandLine.Parse(c.Arguments);
    EXPECT_EQ(commandLine.GetError(), c.Error);
    // On an error the other fields are left unchecked, so error cases fill them with placeholders.
    if (!c.Error.empty())
        return;
    EXPECT_EQ(commandLine.GetFiles(), c.Files);
    // An unset output maps to "-", so "not given" stays apart from "--output=", which sets it to
    // the empty string.
    EXPECT_EQ(commandLine.IsSet("output") ? commandLine.GetValue("output") : "-", c.Output);
    EXPECT_EQ(commandLine.IsSet("force"), c.Force);
}

// "--output a --output b" gives "b", since a later value replaces an earlier one, and "--outp" is
// refused rather than taken as a shortened name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    testing::Values(
        TParseCase{{}, {}, "-", false, ""}, TParseCase{{"Deck.txt"}, {"Deck.txt"}, "-", false, ""},
        TParseCase{{"a.txt", "b.txt"}, {"a.txt", "b.txt"}, "-", false, ""},
        // "--" ends the options: names that look like options are decks after it.
        TParseCase{{"--", "-x.txt", "--help"}, {"-x.txt", "--help"}, "-", false, ""},
        TParseCase{{"-"}, {"-"}, "-", false, ""},
        TParseCase{{"--output", "out.txt", "in.txt"}, {"in.txt"}, "out.txt", false, ""},
        TParseCase{{"--output=o.txt", "--force"}, {}, "o.txt", true, ""},
        TParseCase{{"--output="}, {}, "", false, ""},
        // The value is the next argument whatever it looks like, as getopt takes it.
        TParseCase{{"--output", "--force"}, {}, "--force", false, ""},
        TParseCase{{"--output", "a", "--output", "b"}, {}, "b", false, ""},
        // Bytes that are not valid UTF-8 stay as they are.
        TParseCase{{"D\xe9"
                    "ck.txt"},
                   {"D\xe9"
                    "ck.txt"},
                   "-",
                   false,
                   ""},
        TParseCase{{"-x.txt"}, {}, "", false, "unknown option '-x.txt'"},
        TParseCase{{"--bogus", "Deck.txt"}, {}, "", false, "unknown option '--bogus'"},
        TParseCase{{"--help=yes"}, {}, "", false, "option '--help' takes no value"},
        TParseCase{{"in.txt", "--output"}, {}, "", false, "option '--output' needs a value (DECK)"},
        TParseCase{{"--outp", "x"}, {}, "", false, "unknown option '--outp'"}));

struct TRespondCase
{
    std::vector<std::string> Arguments;
    // Respond gives an optional status: an empty one means the program goes on, and the test maps
    // it to -1.
    int Status; // -1: the program goes on
    std::string OutStart;
    std::string ErrStart;
};

class CommandLineRespond : public testing::TestWithParam<TRespondCase>
{
};

TEST_P(CommandLineRespond, PrintsAndGivesTheExitStatus)
{
    const TRespondCase& c = GetParam();
    TCommandLine commandLine = ExtendedCommandLine();
    commandLine.Parse(c.Arguments);
    std::ostringstream out;
    std::ostringstream err;
    const auto status = commandLine.Respond(out, err);
    EXPECT_EQ(status.value_or(-1), c.Status);
    // Only the start of each stream is compared; the two checks below also require that a stream
    // is empty exactly when its expected start is.
    EXPECT_EQ(out.str().substr(0, c.OutStart.size()), c.OutStart);
    EXPECT_EQ(err.str().substr(0, c.ErrStart.size()), c.ErrStart);
    EXPECT_EQ(out.str().empty(), c.OutStart.empty());
    EXPECT_EQ(err.str().empty(), c.ErrStart.empty());
}

// Help still exits with 0 when a deck follows it; a parse error exits with 2 and writes the
// program name, the error and then the usage line to standard error.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRespond,
    testing::Values(TRespondCase{{"Deck.txt"}, -1, "", ""},
                    TRespondCase{{"--help"}, 0, "Usage: orvanta [OPTION]... [--] [DECK]\n", ""},
                    TRespondCase{{"-h", "Deck.txt"}, 0, "Usage: orvanta", ""},
                    TRespondCase{{"--version"}, 0, "Orvanta 1.2.3\n", ""},
                    // A mistake wins over help: the user learns of it.
                    TRespondCase{{"--help", "--bogus"},
                                 2,
                                 "",
                                 "orvanta: unknown option '--bogus'\nUsage: orvanta"},
                    TRespondCase{{"--output"}, 2, "", "orvanta: option '--output' needs"}));

TEST(CommandLineHelp, ListsEveryOptionAndWhereTheFilesLive)
{
    const std::string help = ExtendedCommandLine().HelpText();
    // The spaces around "--" match the help's entry for the end-of-options marker, not some other
    // text that holds two dashes.
    for (const char* text : {"-h, --help", "--version", "--output DECK", "--force", "    --  ",
                             "DECK opens", "Settings.ini", "~/.config/orvanta/", "Help/index.html"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
}
} // namespace
