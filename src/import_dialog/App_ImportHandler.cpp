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

TImportHandler::TImportHandler(TOpenDeck openDeck, TOpenDeckName openDeckName)
    : FOpenDeck(std::move(openDeck)), FOpenDeckName(std::move(openDeckName))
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
    TImportTable table = TImporter::Read(source);
    TImportDialog dialog(table, source, TImportCommand::DefaultDeckName(source),
                         TDesktop::MainWindow());
    if (!Desktop().ExecuteDialog(dialog))
        Abort();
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
    FSaveDialog.FilterIndex = 1;
    if (!Desktop().ExecuteSaveDialog(FSaveDialog))
        Abort();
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
    FExportDialog.FileName = std::filesystem::path(deck).replace_extension(".csv").string();
    if (!Desktop().ExecuteSaveDialog(FExportDialog))
        Abort();
    std::filesystem::path file(FExportDialog.FileName);
    if (!file.has_extension())
        file.replace_extension(FExportDialog.FilterIndex == 2 ? ".tsv" : ".csv");
    if (TImportCommand::IsSameFile(deck, file.string()))
        throw EImportError("The program will not replace the deck \"" + deck + "\" by its export.");
    ConfirmReplace(file.string());
    const char separator =
        FExportDialog.FilterIndex == 2 ? '\t' : TCsvExporter::SeparatorFor(file.string());
    TCsvExporter(deck, separator).Save(file.string());
}

bool TImportHandler::CanExport()
{
    return !FOpenDeckName().empty();
}

void TImportHandler::ConfirmReplace(const std::string& fileName)
{
    std::error_code error;
    if (std::filesystem::exists(fileName, error) &&
        !Desktop().Confirm("The file \"" + fileName + "\" already exists. Replace it?"))
        Abort();
}
