/*
 * Registers the three import options and, once the command line is parsed, decides whether it asks
 * for an import. Execute returns nothing unless "--import", "--output" or "--force" was given. Any
 * of them without "--import", an empty source, or a deck named after the options prints the usage
 * and gives the usage status. Otherwise the import runs as a TImportCommand, and its status is
 * returned.
 */
#include "App_ImportOption.h"

#include "App_CommandLine.h"
#include "App_ImportCommand.h"

void TImportOption::AddTo(TCommandLine& commandLine)
{
    commandLine.AddOption("import", "SOURCE",
                          "Import the cards of a CSV, TSV, notes export or KVTML file into a "
                          "deck, without a window, and exit.");
    commandLine.AddOption("output", "DECK",
                          "With --import: the deck to write; by default beside the source.");
    commandLine.AddOption("force", "", "With --import: replace an existing deck.");
}

std::optional<int> TImportOption::Execute(const TCommandLine& commandLine, std::ostream& out,
                                          std::ostream& err)
{
    const bool import = commandLine.IsSet("import");
    if (!import && !commandLine.IsSet("output") && !commandLine.IsSet("force"))
        return std::nullopt;
    const std::string source = commandLine.GetValue("import");
    // For example "--force" alone, or "--import a.csv b.txt", ends here, before anything is read.
    if (!import || source.empty() || !commandLine.GetFiles().empty())
    {
        err << "orvanta: --import takes one source, and --output and --force go with it\n"
            << commandLine.UsageText();
        return TImportCommand::UsageError;
    }
    return TImportCommand(source, commandLine.GetValue("output"), commandLine.IsSet("force"))
        .Execute(out, err);
}
