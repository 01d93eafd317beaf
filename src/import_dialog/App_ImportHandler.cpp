/*
 * Provides the File menu's Import and Export commands. Import reads a source into a table, shows
 * the preview dialog over it, asks for the deck's file, refuses the source itself and confirms any
 * replacement, then writes the deck and passes its name to the open-deck callback. Export takes
 * the open deck's name from its callback, proposes a free name beside it, and writes the cards
 * with a separator chosen by the filter or the file name. A cancelled dialog or a declined
 * replacement ends the command through Abort.
 */
#include "App_ImportHandler.h"

#include "App_CsvExporter.h"
#include "App_ImportCommand.h"
#include "App_ImportDeckWriter.h"
#include "App_ImportDialog.h"
#include "App_ImportError.h"
#include "App_Importer.h"

#include <QtGlobal>

#include <filesystem>
#include <system_error>

// With no tell callback given, the message goes to the desktop's message box.
TImportHandler::TImportHandler(TOpenDeck openDeck, TOpenDeckName openDeckName, TTell tell)
    : FOpenDeck(std::move(openDeck)), FOpenDeckName(std::move(openDeckName)),
      FTell(tell ? std::move(tell) : [](const std::string& text) { Desktop().ShowMessage(text); })
{
    FOpenDialog.Title = "Import";
    FOpenDialog.Filter =
        "Cards (*.csv;*.tsv;*.txt;*.kvtml)|*.csv;*.tsv;*.txt;*.kvtml|All (*.*)|*.*";
    FOpenDialog.MustExist = true;
    FSaveDialog.Title = "Save Deck";
    FSaveDialog.Filter = "Text (*.txt)|*.txt|All (*.*)|*.*";
    FExportDialog.Title = "Export";
    FExportDialog.Filter = "CSV (*.csv)|*.csv|TSV (*.tsv)|*.tsv";
}

TCommands TImportHandler::Commands()
{
    using H = TImportHandler;
    return {{"FileImportAction", QT_TRANSLATE_NOOP("TAppMainForm", "&Import..."),
             QT_TRANSLATE_NOOP("TAppMainForm", "Import cards from another program"), "", "",
             "&File", 20, 0, Operation(*this, &H::Import), Query(*this, &H::CanImport)},
            {"FileExportAction", QT_TRANSLATE_NOOP("TAppMainForm", "&Export..."),
             QT_TRANSLATE_NOOP("TAppMainForm", "Export the cards as CSV or TSV"), "", "", "&File",
             21, 0, Operation(*this, &H::Export), Query(*this, &H::CanExport)}};
}

void TImportHandler::Import()
{
    Guard(CanImport());
    // The dialog starts in the folder of the deck open, not where the last source lay.
    if (const std::string deck = FOpenDeckName(); !deck.empty())
        FOpenDialog.FileName = (std::filesystem::path(deck).parent_path() / "").string();
    if (!Desktop().ExecuteOpenDialog(FOpenDialog))
        Abort();
    ImportFile(FOpenDialog.FileName);
}

bool TImportHandler::CanImport()
{
    return CanImportFile();
}

void TImportHandler::ImportFile(const std::string& source)
{
    Guard(CanImportFile());
    // When Read raises EImportError, the exception leaves before any dialog is made.
    TImportTable table = TImporter::Read(source);
    // The dialog changes the table's roles in place, so the table saved below carries the user's
    // choices.
    TImportDialog dialog(table, source, TImportCommand::DefaultDeckName(source),
                         TDesktop::MainWindow());
    if (!Desktop().ExecuteDialog(dialog))
        Abort();
    // The deck's file is asked for only after the preview is accepted.
    const std::string deck = AskForDeck(source);
    TImportDeckWriter(table, deck).Save();
    FOpenDeck(deck);
}

bool TImportHandler::CanImportFile()
{
    return true;
}

std::string TImportHandler::AskForDeck(const std::string& source)
{
    FSaveDialog.FileName = TImportCommand::DefaultDeckName(source);
    // Filter 1, Text, is selected again on each import.
    FSaveDialog.FilterIndex = 1;
    if (!Desktop().ExecuteSaveDialog(FSaveDialog))
        Abort();
    // Checked before ConfirmReplace, so the user is never offered to overwrite the source.
    if (TImportCommand::IsSameFile(source, FSaveDialog.FileName))
        throw EImportError("The program will not replace the source \"" + source +
                           "\" by its deck.");
    ConfirmReplace(FSaveDialog.FileName);
    return FSaveDialog.FileName;
}

void TImportHandler::Export()
{
    Guard(CanExport());
    const std::string deck = FOpenDeckName();
    FExportDialog.FileName = FreeExportName(deck);
    if (!Desktop().ExecuteSaveDialog(FExportDialog))
        Abort();
    std::filesystem::path file(FExportDialog.FileName);
    // A name without an extension takes the chosen filter's: index 2 is TSV, any other index CSV;
    // e.g. "cards" with TSV gives "cards.tsv".
    if (!file.has_extension())
        file.replace_extension(FExportDialog.FilterIndex == 2 ? ".tsv" : ".csv");
    if (TImportCommand::IsSameFile(deck, file.string()))
        throw EImportError("The program will not replace the deck \"" + deck + "\" by its export.");
    ConfirmReplace(file.string());
    // For CSV the exporter picks the separator from the file name.
    const char separator =
        FExportDialog.FilterIndex == 2 ? '\t' : TCsvExporter::SeparatorFor(file.string());
    const TCsvExporter exporter(deck, file.string(), separator);
    exporter.Save();
    // The singular is used only for exactly one card.
    FTell("Exported " + std::to_string(exporter.CardCount()) +
          (exporter.CardCount() == 1 ? " card to " : " cards to ") + file.string() + ".");
}

std::string TImportHandler::FreeExportName(const std::string& deck)
{
    const std::filesystem::path path(deck);
    std::error_code error;
    // Tries " export", then " export 2", " export 3" and so on, returning the first name with no
    // file; symlink_status counts a link as present even when its target is gone.
    for (int number = 1;; ++number)
    {
        const std::string suffix = number == 1 ? " export" : " export " + std::to_string(number);
        const std::filesystem::path name =
            path.parent_path() / (path.stem().string() + suffix + ".csv");
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error)))
            return name.string();
    }
}

bool TImportHandler::CanExport()
{
    // Export needs an open deck, as it reads that deck's file.
    return !FOpenDeckName().empty();
}

void TImportHandler::ConfirmReplace(const std::string& fileName)
{
    std::error_code error;
    // An error while checking counts as no file, so no question is asked.
    if (std::filesystem::exists(fileName, error) &&
        !Desktop().AskYesNo("The file \"" + fileName + "\" already exists. Replace it?"))
        Abort();
}
