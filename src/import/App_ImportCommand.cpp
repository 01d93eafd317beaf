/*
 * Runs one import from the command line. It settles the deck's name, refuses to overwrite the
 * source and, unless forced, any existing file, then reads the source into a table, writes the
 * deck and prints counts of cards and adjustments. Failures raised as EError become a message on
 * err and the Failure code.
 */
#include "App_ImportCommand.h"

#include "App_ImportDeckWriter.h"
#include "App_Importer.h"
#include "Tovi_exceptions.h"

#include <filesystem>
#include <system_error>

TImportCommand::TImportCommand(std::string source, std::string output, bool force)
    : FSource(std::move(source)), FOutput(std::move(output)), FForce(force)
{
}

int TImportCommand::Execute(std::ostream& out, std::ostream& err) const
{
    const std::string deck = FOutput.empty() ? DefaultDeckName(FSource) : FOutput;
    std::error_code error;
    // The source check comes before the existence check, so even --force never overwrites the
    // source.
    if (IsSameFile(FSource, deck))
    {
        err << "The program will not replace the source \"" << FSource << "\" by its deck.\n";
        return Failure;
    }
    // Using symlink_status makes a link count as an existing file, even a broken one.
    if (std::filesystem::exists(std::filesystem::symlink_status(deck, error)) && !FForce)
    {
        err << "The file \"" << deck << "\" already exists; --force replaces it.\n";
        return Failure;
    }
    try
    {
        const TImportTable table = TImporter::Read(FSource);
        TImportDeckWriter writer(table, deck);
        writer.Save();
        out << "Imported \"" << FSource << "\" into \"" << deck
            << "\".\nCards: " << writer.CardCount() << "\n";
        if (writer.ChangedCount() > 0)
            out << "Values changed to fit the deck (line breaks became blanks, blanks at their "
                   "ends were removed): "
                << writer.ChangedCount() << "\n";
        if (writer.MadeIdCount() > 0)
            out << "Cards given an Id of their own, as another card has the same question: "
                << writer.MadeIdCount() << "\n";
        for (const std::string& line : LossLines(table.Losses()))
            out << line << "\n";
        return Success;
    }
    catch (const EError& failure)
    {
        err << failure.Message() << '\n';
        return Failure;
    }
}

std::string TImportCommand::DefaultDeckName(const std::string& source)
{
    std::filesystem::path deck(source);
    deck.replace_extension(".txt");
    // A source such as "notes.txt" keeps its name under replace_extension, so its deck becomes
    // "notes-deck.txt".
    if (deck == std::filesystem::path(source) || IsSameFile(source, deck.string()))
        deck.replace_filename(deck.stem().string() + "-deck.txt");
    return deck.string();
}

bool TImportCommand::IsSameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    // equivalent reports an error when either file is absent, as with a deck not yet written. In
    // that case the names are compared after making both absolute and normal.
    if (std::filesystem::equivalent(first, second, error))
        return true;
    return std::filesystem::absolute(first, error).lexically_normal() ==
           std::filesystem::absolute(second, error).lexically_normal();
}
